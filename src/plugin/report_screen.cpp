#include "plugin/report_screen.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace est03::plugin {

// Until the filter screen joins the library, a plain window with the screen's caption stands in for it,
// so that hosts can drive the whole lifecycle (modal, non-modal, hidden on close).
QDialog* criarTelaEstoque(QWidget* parent) {
    auto* tela = new QDialog(parent);
    tela->setObjectName(QStringLiteral("F_REstoqueGeral"));
    tela->setWindowTitle(QString::fromUtf8(kTituloRelatorio));
    tela->resize(640, 420);
    auto* layout = new QVBoxLayout(tela);
    auto* aviso = new QLabel(QString::fromUtf8(kTituloRelatorio), tela);
    aviso->setAlignment(Qt::AlignCenter);
    layout->addWidget(aviso);
    return tela;
}

} // namespace est03::plugin
