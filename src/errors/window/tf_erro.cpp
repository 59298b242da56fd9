/*
 * Implements the error window and the routing done by Translate. An error whose text contains
 * kMarcaContabilizacao runs the accounting statements around the inconsistency list. Any other
 * error is worded by the server, or kept raw when that query fails, and shown modally in the memo.
 * The constructor builds the fixed-size frameless dialog over the drawn pictures and wires the OK
 * button, the Enter/Return shortcut and the memo's context menu to the close and copy actions.
 * showEvent centres and activates the window, and the mouse overrides let it be dragged by its
 * body.
 */
#include "errors/window/tf_erro.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "detail/error_pictures.h"
#include "detail/tf_processar_contabilizacao_inconsistencia.h"
#include "platform/base/version.h"
#include "platform/sql/query.h"

namespace est03::errors {

TF_Erro* F_Erro = nullptr;

namespace {

// The statements of the accounting path are one line each, their parts joined without separators.
const char* const kGravaInconsistencia = "BEGIN"
                                         "  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
                                         "END;";
const char* const kZeraInconsistencia = "BEGIN"
                                        "  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                                        "  DELETE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO;"
                                        "END;";

// Any exception from the query is not caught here; accountingPath depends on it reaching it to
// decide when the recorded inconsistencies are cleared.
void executar(const char* statement) {
    sql::Query q;
    q.setSql(statement);
    q.execSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    // Without a frame there is no title bar, so dragging is done in the mouse handlers and
    // placement in showEvent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kFundoLargura, kFundoAltura);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The background label is created first; later sibling widgets stack above it, so the icon,
    // memo and button show over the picture.
    imgFundo = new QLabel(this);
    imgFundo->setObjectName(QStringLiteral("imgFundo"));
    imgFundo->setGeometry(0, 0, kFundoLargura, kFundoAltura);
    imgFundo->setPixmap(fundoJanelaErro());

    imgIcone = new QLabel(this);
    imgIcone->setObjectName(QStringLiteral("imgIcone"));
    imgIcone->setGeometry(31, 14, kIconeLado, kIconeLado);
    imgIcone->setPixmap(iconeJanelaErro());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(122, 16, 341, 140);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);
    // With CustomContextMenu the memo emits customContextMenuRequested instead of showing its own
    // menu, and the connection below opens PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QPushButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(383, 168, 80, 26);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // Not auto-default, so a focused button does not become the dialog's default. Enter is left to
    // the Fechar1 shortcut, and both paths end in SpeedButton1Click.
    SpeedButton1->setAutoDefault(false);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { copyTechnicalInformation(); });
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The menu's shortcut works while the window is up, not only while the menu is open.
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog is what makes its window-wide shortcut live; an action only
    // in the menu would fire its shortcut only while the menu is visible.
    addAction(Fechar1);
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(menuPosition(at)); });
    // The button and menu texts were created empty above and are all filled here.
    retranslateUi();
}

void TF_Erro::retranslateUi() {
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent* event) {
    // Texts are set again on a language change, so a language switched at run time reaches a
    // window that already exists.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Erro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is centred on the primary screen's available area; with no primary screen it
    // keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = frameGeometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    // A window without a frame is not always given the keyboard by the window manager: it takes it, so
    // that the first Enter closes it.
    activateWindow();
    raise();
    SpeedButton1->setFocus(Qt::OtherFocusReason);
    // Activation is tried once more after the event loop has turned, in case the first try did not
    // take. It is skipped when the window has already been closed or is active.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isActiveWindow())
            activateWindow();
    });
}

QPoint TF_Erro::menuPosition(const QPoint& inMemo) const {
    // At the pointer when it is over the window (a right click), else where the memo asked for it (the
    // menu key).
    const QPoint pointer = QCursor::pos();
    // A right click over the window opens the menu under the pointer. The menu key, pressed with
    // the pointer elsewhere, maps the memo's viewport point to global coordinates instead.
    if (frameGeometry().contains(pointer))
        return pointer;
    return Memo1->viewport()->mapToGlobal(inMemo);
}

void TF_Erro::mousePressEvent(QMouseEvent* event) {
    // The window has no caption bar: its body is where it is dragged from.
    if (event->button() == Qt::LeftButton) {
        // startSystemMove lets the window system drive the drag where it can. When it returns
        // false, the pointer's offset from the window corner is stored for mouseMoveEvent.
        // Example: a press at (500,300) on a window whose corner is at (400,250) stores (100,50),
        // and a move to (520,310) puts the corner at (420,260).
        if (windowHandle() && windowHandle()->startSystemMove()) {
            event->accept();
            return;
        }
        dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TF_Erro::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *dragFrom_);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TF_Erro::mouseReleaseEvent(QMouseEvent* event) {
    // The offset is cleared on every release, so a later move without a press does not drag the
    // window.
    dragFrom_.reset();
    QDialog::mouseReleaseEvent(event);
}

void TF_Erro::SpeedButton1Click() {
    // done ends exec's modal loop with Accepted; showStandard does not read the result.
    done(QDialog::Accepted);
}

// Each of the seven items is followed by CRLF, so the text ends with one. Example: shown "A" and
// raw "B" give the Exibida header, A, an empty line, the Técnica header, B, an empty line and the
// product name, each on its own line.
QString TF_Erro::technicalInformation(const QString& mensagemExibida, const QString& mensagemTecnica) {
    const QStringList itens = {QStringLiteral("****** Mensagem Exibida ******"), mensagemExibida, QString(),
                               QStringLiteral("****** Mensagem Técnica ******"), mensagemTecnica,
                               // Whoever reads a pasted report asks first which version made it.
                               QString(), QString::fromUtf8(base::productName())};
    QString texto;
    for (const QString& item : itens)
        texto += item + QStringLiteral("\r\n");
    return texto;
}

void TF_Erro::copyTechnicalInformation() {
    // The shown text is taken from the memo as it stands, and the raw text is the one stored by
    // the last showStandard.
    QGuiApplication::clipboard()->setText(technicalInformation(Memo1->toPlainText(), sMensagemTecnica_));
}

void TF_Erro::Translate(const std::exception& error) {
    const QString mensagem = QString::fromUtf8(error.what());
    // A plain case-sensitive substring test on what(), so the marker anywhere in the text selects
    // the accounting path and a lower-case spelling does not.
    if (mensagem.contains(QLatin1String(kMarcaContabilizacao), Qt::CaseSensitive))
        accountingPath();
    else
        showStandard(mensagem);
}

void TF_Erro::showStandard(const QString& mensagem) {
    sMensagemTecnica_ = mensagem;
    QString exibida;
    // The raw text is bound as :1 to the server's wording function. When the query returns no row
    // or a null, exibida stays empty.
    try {
        sql::Query q;
        q.setSql("select karvo.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q.bindText("1", mensagem.toStdString());
        q.open();
        if (!q.eof() && !q.fieldByName("mensagem").isNull())
            exibida = QString::fromStdString(q.fieldByName("mensagem").asText());
    } catch (const std::exception&) {
        // The server cannot word it (the connection is gone, or none was ever attached): the user still
        // learns what went wrong, in the raw words.
        exibida = mensagem;
    }
    Memo1->setPlainText(exibida);
    // exec blocks in a nested event loop until the button, Enter or another close ends it;
    // Translate returns only then.
    exec();
}

void TF_Erro::accountingPath() {
    // Recording runs before and outside the try: if it throws, nothing is cleared and the error
    // leaves Translate for the error guard.
    executar(kGravaInconsistencia);
    try {
        // The list is owned here and destroyed when the block ends. It is shown only when the
        // reopened query has rows, so an empty set opens no window.
        auto lista = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        if (lista->reabrirInconsistencias() > 0)
            lista->exec();
    } catch (...) {
        // The recorded inconsistencies must not outlive this run, whatever stopped the list.
        try {
            executar(kZeraInconsistencia);
        } catch (...) {
        }
        // A failing cleanup is swallowed so that the error that stopped the list is the one
        // rethrown.
        throw;
    }
    // On the normal path the cleanup runs after the modal list has closed, and a failure here
    // propagates to the caller.
    executar(kZeraInconsistencia);
}

} // namespace est03::errors
