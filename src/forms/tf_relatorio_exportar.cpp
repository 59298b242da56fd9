#include "detail/tf_relatorio_exportar.h"

#include "errors/error_guard.h"
#include "forms/message_box.h"
#include "forms/tf_print_form5.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <stdexcept>

namespace est03::forms {

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    resize(489, 168);
    b_detalhe->hide();
    b_imprime->hide();

    auto* grid = new QGridLayout(clientArea());
    grid->setContentsMargins(12, 10, 12, 10);
    lblFormato = new QLabel(clientArea());
    lblFormato->setObjectName(QStringLiteral("lblFormato"));
    cxComboFormaExportar = new QComboBox(clientArea());
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItem(QStringLiteral("Excel"), int(Excel));
    cxComboFormaExportar->addItem(QStringLiteral("PDF"), int(Pdf));
    lblFormato->setBuddy(cxComboFormaExportar);
    lblCaminho = new QLabel(clientArea());
    lblCaminho->setObjectName(QStringLiteral("lblCaminho"));
    caminho = new QLineEdit(clientArea());
    caminho->setObjectName(QStringLiteral("caminho"));
    lblCaminho->setBuddy(caminho);
    b_arquivo = new QToolButton(clientArea());
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setText(QStringLiteral("..."));
    b_arquivo->setFocusPolicy(Qt::TabFocus);
    grid->addWidget(lblFormato, 0, 0);
    grid->addWidget(cxComboFormaExportar, 0, 1);
    grid->addWidget(lblCaminho, 1, 0);
    grid->addWidget(caminho, 1, 1);
    grid->addWidget(b_arquivo, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    // The exports run on a report base window of the dialog's own, which lives exactly as long.
    relatorioBase_ = std::make_unique<TF_Print_Form5>(this);

    connect(b_arquivo, &QToolButton::clicked, this,
            [this] { errors::guarded([this] { b_arquivoClick(); }); });
    retranslateUi();
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::retranslateUi() {
    TF_Consult_Form5::retranslateUi();
    setWindowTitle(tr("Exportar"));
    B_Localiza->setText(tr("&Salvar"));
    B_Localiza->setToolTip(tr("Salvar"));
    lblFormato->setText(tr("Formato"));
    lblCaminho->setText(tr("Caminho"));
}

void TF_RelatorioExportar::showEvent(QShowEvent* event) {
    TF_Consult_Form5::showEvent(event);
    if (!event->spontaneous())
        errors::guarded([this] { FormShow(); });
}

void TF_RelatorioExportar::FormShow() {
    TF_Consult_Form5::FormShow();
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findData(int(Excel)));
}

void TF_RelatorioExportar::b_arquivoClick() {
    QFileDialog SaveDialog1(this);
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setFileMode(QFileDialog::AnyFile);
    SaveDialog1.setDefaultSuffix(QStringLiteral("xlsx"));
    if (SaveDialog1.exec() == QDialog::Accepted && !SaveDialog1.selectedFiles().isEmpty())
        caminho->setText(SaveDialog1.selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick() {
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        showMessage(
            this, MessageKind::Information,
            QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentData().toInt() == Pdf) {
        if (!ppRelatorio)
            throw std::logic_error("Nenhum relatório foi entregue à exportação.");
        relatorioBase_->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else {
        if (!Q_Registro)
            throw std::logic_error("Nenhuma consulta foi entregue à exportação.");
        relatorioBase_->exportar_excel2(*Q_Registro, caminho->text());
    }
}

} // namespace est03::forms
