/*
 * Shows a small export dialog where the user picks a format (Excel, PDF and, when
 * planilhaRelatorio is set, the report workbook) and a file path, then writes the file through a
 * TF_Print_Form5 that the dialog owns. FormShow adds the workbook item when there is one and
 * always starts on Excel. The combo handler and the browse button keep the path's extension
 * matching the chosen format. Saving checks the path, fixes its extension and sends the work to
 * one of three exports according to the chosen item's data. The objects behind the PDF and Excel
 * exports (ppRelatorio, Q_Registro) must be set before saving, or the save throws logic_error.
 */
#include "detail/tf_relatorio_exportar.h"

#include "detail/export_path.h"

#include "errors/error_guard.h"
#include "forms/message_box.h"
#include "forms/tf_print_form5.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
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
    // Each item carries its enum value as item data. formato() and the save branch read
    // currentData, not the index, so the order of the items does not matter.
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
    // What the report workbook does with more rows than a sheet holds, said before it is chosen.
    lblAvisoPlanilha = new QLabel(clientArea());
    lblAvisoPlanilha->setObjectName(QStringLiteral("lblAvisoPlanilha"));
    lblAvisoPlanilha->setWordWrap(true);
    lblAvisoPlanilha->hide();
    // The warning sits in row 2 and spans the path and button columns. It starts hidden, and the
    // combo handler shows it only while the workbook item is current.
    grid->addWidget(lblAvisoPlanilha, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Stretching the empty row 3 keeps the three rows packed at the top when the dialog grows.
    grid->setRowStretch(3, 1);

    // The exports run on a report base window of the dialog's own, which lives exactly as long.
    relatorioBase_ = std::make_unique<TF_Print_Form5>(this);

    connect(b_arquivo, &QToolButton::clicked, this,
            [this] { errors::guarded([this] { b_arquivoClick(); }); });
    // A path that ends in the other format's extension follows the format chosen now.
    connect(cxComboFormaExportar, &QComboBox::currentIndexChanged, this, [this] {
        const QString atual = caminho->text();
        // formato() maps the workbook item to Excel. Choosing it while the path ends in the PDF
        // extension therefore rewrites the path as well. A path with any other ending is left as
        // typed.
        const QString outra = extensaoDe(formato() == FormatoExportacao::Pdf ? FormatoExportacao::Excel
                                                                             : FormatoExportacao::Pdf);
        if (atual.endsWith(QLatin1Char('.') + outra, Qt::CaseInsensitive))
            caminho->setText(caminhoComExtensao(atual, formato()));
        lblAvisoPlanilha->setVisible(cxComboFormaExportar->currentData().toInt() == PlanilhaRelatorio);
    });
    retranslateUi();
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::retranslateUi() {
    TF_Consult_Form5::retranslateUi();
    setWindowTitle(tr("Exportar"));
    // Alt+S is the exit button's ("&Sair"): the save button takes the V.
    B_Localiza->setText(tr("Sal&var"));
    B_Localiza->setToolTip(tr("Salvar"));
    lblFormato->setText(tr("Formato"));
    lblCaminho->setText(tr("Caminho"));
    // This returns -1 until FormShow has added the workbook item, so a retranslation before that
    // skips it. FormShow then adds the item with its translated text.
    const int planilha = cxComboFormaExportar->findData(int(PlanilhaRelatorio));
    if (planilha >= 0)
        cxComboFormaExportar->setItemText(planilha, tr("Planilha do relatório"));
    lblAvisoPlanilha->setText(
        tr("O relatório como impresso, com grupos, totais, filtros e gráficos. Mais "
           "de 1.048.576 linhas continuam numa folha seguinte, com o mesmo cabeçalho."));
}

void TF_RelatorioExportar::showEvent(QShowEvent* event) {
    TF_Consult_Form5::showEvent(event);
    // Show events the system sends on its own, such as a window being restored, do not run
    // FormShow again. Only shows requested through show() do.
    if (!event->spontaneous())
        errors::guarded([this] { FormShow(); });
}

void TF_RelatorioExportar::FormShow() {
    TF_Consult_Form5::FormShow();
    // The item is added on the first show while planilhaRelatorio is set. The findData check keeps
    // later shows from adding a duplicate.
    if (planilhaRelatorio && cxComboFormaExportar->findData(int(PlanilhaRelatorio)) < 0) {
        cxComboFormaExportar->addItem(tr("Planilha do relatório"), int(PlanilhaRelatorio));
    }
    // Every show starts on Excel, whatever was chosen the last time the dialog was open.
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findData(int(Excel)));
}

FormatoExportacao TF_RelatorioExportar::formato() const {
    // Any item data other than Pdf, including the workbook item, counts as Excel. The workbook
    // item therefore gets the Excel filter and extension.
    return cxComboFormaExportar->currentData().toInt() == Pdf ? FormatoExportacao::Pdf
                                                              : FormatoExportacao::Excel;
}

QString TF_RelatorioExportar::filtroDoFormato() const {
    return formato() == FormatoExportacao::Pdf ? tr("Documento PDF (*.pdf)")
                                               : tr("Pasta de trabalho do Excel (*.xlsx)");
}

void TF_RelatorioExportar::b_arquivoClick() {
    QFileDialog SaveDialog1(this);
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setFileMode(QFileDialog::AnyFile);
    // Only files of the chosen format, and its extension for a name typed without one.
    SaveDialog1.setNameFilter(filtroDoFormato());
    SaveDialog1.setDefaultSuffix(extensaoDe(formato()));
    // A blank field leaves the dialog's own starting name. Otherwise the dialog opens on the typed
    // path with its extension already corrected.
    if (!caminho->text().trimmed().isEmpty())
        SaveDialog1.selectFile(caminhoComExtensao(caminho->text(), formato()));
    // Cancelling, or accepting with no file, leaves the path field as it was.
    if (SaveDialog1.exec() == QDialog::Accepted && !SaveDialog1.selectedFiles().isEmpty())
        caminho->setText(caminhoComExtensao(SaveDialog1.selectedFiles().constFirst(), formato()));
}

bool TF_RelatorioExportar::FormKeyPress(QKeyEvent* key) {
    // Enter in the path saves, as the button does.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && focusWidget() == caminho) {
        errors::guarded([this] { B_LocalizaClick(); });
        return true;
    }
    return TF_Consult_Form5::FormKeyPress(key);
}

void TF_RelatorioExportar::B_LocalizaClick() {
    // If the base step throws, the path is never checked and nothing is written.
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().trimmed().isEmpty()) {
        showMessage(
            this, MessageKind::Information,
            QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    // The file takes the chosen format's extension (once), and the field shows the name written.
    const QString arquivo = caminhoComExtensao(caminho->text(), formato());
    caminho->setText(arquivo);
    // The item data is tested before formato(). formato() reports Excel for the workbook item, so
    // testing it first would send that item to exportar_excel2.
    if (cxComboFormaExportar->currentData().toInt() == PlanilhaRelatorio) {
        relatorioBase_->exportar_planilha_relatorio(planilhaRelatorio, arquivo);
    } else if (formato() == FormatoExportacao::Pdf) {
        // Both checks throw through the errors::guarded wrapper that the key and button paths use.
        if (!ppRelatorio)
            throw std::logic_error("Nenhum relatório foi entregue à exportação.");
        relatorioBase_->exportar_pdf(*ppRelatorio, arquivo);
    } else {
        if (!Q_Registro)
            throw std::logic_error("Nenhuma consulta foi entregue à exportação.");
        relatorioBase_->exportar_excel2(*Q_Registro, arquivo);
    }
}

} // namespace est03::forms
