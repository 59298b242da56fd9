/*
 * Builds the report window's tool bar and sends the preview and print buttons through one guarded
 * dispatch. That dispatch first moves the focus off the current control, then drops a click that
 * arrives while another command runs, and only then calls the derived screen's handler with the
 * pressed button. The export operations follow a shared pattern: ask before replacing an existing
 * file, write the file (mostly under a wait cursor), then report success or offer to open the
 * result. Preview gives a preview window held on the stack a page stream built from the engine's
 * early-page rendering.
 */
#include "forms/tf_print_form5.h"

#include "detail/tf_relatorio_exportar.h"
#include "errors/error_guard.h"
#include "forms/form_icons.h"
#include "forms/message_box.h"
#include "forms/spreadsheet/spreadsheet_opener.h"
#include "forms/spreadsheet/workbook_exports.h"
#include "forms/tf_preview.h"
#include "forms/wait_cursor.h"
#include "platform/report/report_engine.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QToolButton>

namespace est03::forms {
namespace {

// Resets the guard's flag however the command ends.
class Running {
public:
    // The flag is set on construction and cleared in the destructor, so a handler that throws
    // still clears BotaoClicado. Copying is deleted because a copy would clear the flag while the
    // original is still in scope.
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& flag_;
};

// True when the user lets an existing file be replaced (or there is none).
bool mayOverwrite(QWidget* parent, const QString& caminho) {
    // When no file exists at the path there is nothing to replace, so no question is asked.
    if (!QFileInfo::exists(caminho))
        return true;
    return showMessage(parent, MessageKind::Warning,
                       QString::fromUtf8("O Arquivo informado já existe. \n"
                                         "Deseja sobrescrever o arquivo existente?"),
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void exportedMessage(QWidget* parent) {
    showMessage(parent, MessageKind::Information, QString::fromUtf8("Relatório exportado com sucesso"));
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : WindowBase(parent) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    // Fixed single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    B_Visualiza = addToolButton("B_Visualiza", formIcon(FormIcon::View));
    B_Imprime = addToolButton("B_Imprime", formIcon(FormIcon::Print));
    B_Exportar = addToolButton("B_Exportar", formIcon(FormIcon::Export));
    B_Envia = addToolButton("B_Envia", formIcon(FormIcon::Send));
    B_Sair = addToolButton("B_Sair", formIcon(FormIcon::Exit));
    // B_Exportar and B_Envia are created and translated but hidden, and this constructor connects
    // no click handler to them.
    B_Exportar->hide();
    B_Envia->hide();

    // The guarded dispatch stands between the buttons and the derived screen's handlers.
    connect(B_Visualiza, &QToolButton::clicked, this,
            [this] { guardedClick(B_Visualiza, EventoVisualizaFilho); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guardedClick(B_Imprime, EventoImprimeFilho); });
    // B_Sair skips guardedClick, so it is neither blocked by a running command nor preceded by
    // leaving the current control.
    connect(B_Sair, &QToolButton::clicked, this, [this] { errors::guarded([this] { B_SairClick(); }); });
    retranslateUi();
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::retranslateUi() {
    setWindowTitle(tr("Relatorio"));
    B_Visualiza->setText(tr("&Visualiza"));
    B_Visualiza->setToolTip(tr("Exibir o relatório em vídeo"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_Exportar->setText(tr("E&xportar"));
    B_Exportar->setToolTip(tr("Exportar"));
    B_Envia->setText(tr("&Envia"));
    B_Envia->setToolTip(tr("Enviar E-mail"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
}

void TF_Print_Form5::guardedClick(QToolButton* button, const ClickHandler& handler) {
    errors::guarded([&] {
        // Runs before the busy test, so even a click that is then dropped still moves the focus
        // off the current control.
        leaveCurrentControl();
        // A click that arrives while a command runs (from inside its modal preview or print dialog).
        if (BotaoClicado)
            throw errors::SilentAbort();
        // For example, a click on Visualiza sets BotaoClicado and opens its modal preview. A click
        // on Imprime from inside that preview finds the flag set and ends in SilentAbort. When the
        // first handler returns or throws, this object's destructor clears the flag.
        const Running running(BotaoClicado);
        // With no handler set, the click does nothing, though the flag is still held for that
        // moment.
        if (handler)
            handler(button);
    });
}

bool TF_Print_Form5::FormKeyPress(QKeyEvent* key) {
    return enterKey(key, false);
}

void TF_Print_Form5::B_SairClick() {
    close();
}

void TF_Print_Form5::Preview(QObject*, report::ReportEngine& report) {
    // The lambda below captures the engine by reference. This is sound because Execute returns
    // only once the window has closed.
    TF_Preview preview; // a window of its own, released on every way out
    preview.Execute(
        [&report](const report::ReportEngine::PageSink& sink) { return report.renderEarlyPages(sink); });
}

void TF_Print_Form5::exportar_excel(sql::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (!mayOverwrite(this, caminho))
        return;
    {
        // The wait cursor's scope ends before the success message, so the message box appears with
        // the normal cursor.
        const WaitCursor wait;
        gravarPlanilhaPorTexto(Q_Registro, caminho, NumeroTotalColunas);
    }
    exportedMessage(this);
}

void TF_Print_Form5::exportar_excel2(sql::Query& Q_Registro, const QString& caminho) {
    try {
        // Only std::exception is caught and turned into the installation message. Other exception
        // types still propagate.
        gravarPlanilhaPorTipo(Q_Registro, caminho);
    } catch (const std::exception&) {
        // Whatever failed, the user is pointed at the installation, as before.
        showMessage(
            this, MessageKind::Information,
            QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                              "Office ou OpenOffice."));
        return;
    }
    const auto answer =
        showMessage(this, MessageKind::Confirmation,
                    QString::fromUtf8("Exportação concluída! \nDeseja visualizar a planilha?"),
                    QMessageBox::Yes | QMessageBox::No, QString::fromUtf8(".:: Processo Concluído ::."));
    // Only an explicit Yes opens the spreadsheet. No, or closing the box, leaves it closed.
    if (answer == QMessageBox::Yes)
        AbrePlanilha(caminho);
}

void TF_Print_Form5::exportar_pdf(report::ReportEngine& ppRelatorio, const QString& caminho) {
    if (!mayOverwrite(this, caminho))
        return;
    // Unlike the spreadsheet exports, the PDF is written without a wait cursor.
    gravarPdf(ppRelatorio, caminho);
    exportedMessage(this);
}

void TF_Print_Form5::AbrePlanilha(const QString& caminho) {
    if (abrirPlanilha(caminho))
        return;
    showMessage(this, MessageKind::Warning,
                QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                  "Verifique se algum destes softwares estão instalado!"),
                QMessageBox::Ok, QString::fromUtf8(".:: Advertência ::."));
}

void TF_Print_Form5::exportar_planilha_relatorio(const std::function<void(const QString&)>& gravar,
                                                 const QString& caminho) {
    // An empty writer is rejected before the user is asked anything, so no question is shown for
    // an export that cannot run.
    if (!gravar)
        throw std::logic_error("Nenhuma planilha do relatório foi entregue à exportação.");
    if (!mayOverwrite(this, caminho))
        return;
    {
        const WaitCursor wait;
        gravar(caminho);
    }
    const auto answer =
        showMessage(this, MessageKind::Confirmation,
                    QString::fromUtf8("Exportação concluída! \nDeseja visualizar a planilha?"),
                    QMessageBox::Yes | QMessageBox::No, QString::fromUtf8(".:: Processo Concluído ::."));
    if (answer == QMessageBox::Yes)
        AbrePlanilha(caminho);
}

void TF_Print_Form5::exportar_relatorio(sql::Query* Q_Registro, report::ReportEngine* ppRelatorio,
                                        int NumeroTotalColunas,
                                        std::function<void(const QString&)> planilhaRelatorio) {
    // The dialog lives on the stack and is released when this method returns. Its fields are set
    // before exec, so it sees them while shown, and null query or report pointers reach it
    // unchanged.
    TF_RelatorioExportar dialog(this);
    dialog.planilhaRelatorio = std::move(planilhaRelatorio);
    dialog.Q_Registro = Q_Registro;
    dialog.ppRelatorio = ppRelatorio;
    dialog.NumeroTotalColunas = NumeroTotalColunas;
    dialog.exec();
}

} // namespace est03::forms
