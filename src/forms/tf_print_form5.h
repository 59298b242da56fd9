// TF_Print_Form5: the base window of report screens. It brings the tool bar (preview, print, close), the
// click guard of the preview and print commands, Enter-key navigation, and the output operations a
// report screen may use: the preview window, two spreadsheet exports, the PDF export and the export
// dialog. The operations take any report of the engine and any query.
#pragma once

#include "forms/window_base.h"

#include <QString>
#include <functional>

class QToolButton;

namespace est03::sql {
class Query;
}
namespace est03::report {
class ReportEngine;
}

namespace est03::forms {

class TF_Print_Form5 : public WindowBase {
    Q_OBJECT

public:
    // A derived screen's command; the sender is the pressed button (B_Visualiza or B_Imprime), by which
    // one handler tells preview from print.
    using ClickHandler = std::function<void(QObject* sender)>;

    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    // The derived screen's commands. Both run through the click guard: the focus leaves the current
    // control first (its leave check may end the click), and while one command runs a second click on
    // either button is dropped silently.
    void setVisualizaHandler(ClickHandler handler) { EventoVisualizaFilho = std::move(handler); }
    void setImprimeHandler(ClickHandler handler) { EventoImprimeFilho = std::move(handler); }
    bool botaoClicado() const { return BotaoClicado; }

    void FormShow() {}
    void B_SairClick();

    // Shows the report in a preview window of its own, modally; the window is released afterwards.
    void Preview(QObject* sender, report::ReportEngine& report);

    // The rows of the query as a workbook with one worksheet, each cell typed by its text; asks before
    // overwriting a file and says when it is done. Errors propagate (to the application's handler).
    // A column count of 0 exports every field.
    void exportar_excel(sql::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The rows of the query as the workbook "Relatório" (cells typed by field kind) plus one empty sheet;
    // overwrites without asking, then offers to open the file. Errors end in a message, never raise.
    void exportar_excel2(sql::Query& Q_Registro, const QString& caminho);
    // The report as a PDF file; asks before overwriting. Errors propagate.
    void exportar_pdf(report::ReportEngine& ppRelatorio, const QString& caminho);
    // Opens the file with the desktop's spreadsheet application, else LibreOffice Calc; warns when
    // neither starts.
    void AbrePlanilha(const QString& caminho);
    // The report as printed as a workbook, written by `gravar`; asks before overwriting, then offers to
    // open the file. Errors propagate.
    void exportar_planilha_relatorio(const std::function<void(const QString&)>& gravar,
                                     const QString& caminho);
    // The export dialog for a query and a report, shown modally and released afterwards; with
    // `planilhaRelatorio` it also offers the report as printed as a workbook.
    void exportar_relatorio(sql::Query* Q_Registro, report::ReportEngine* ppRelatorio, int NumeroTotalColunas,
                            std::function<void(const QString&)> planilhaRelatorio = {});

protected:
    bool FormKeyPress(QKeyEvent* key) override;
    void retranslateUi() override;

    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Envia = nullptr;
    QToolButton* B_Sair = nullptr;

private:
    void guardedClick(QToolButton* button, const ClickHandler& handler);

    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;
};

} // namespace est03::forms
