// TF_RelatorioExportar: the export dialog. The user picks a format (Excel, PDF, or, when the caller offers
// it, "Planilha do relatório") and a path, and "Salvar" (or Enter in the path) writes the caller's query
// as a workbook, the caller's report as a PDF, or the report as printed as a workbook, through a report
// base window of the dialog's own. The dialog stays open after an export.
#pragma once

#include "detail/export_path.h"
#include "forms/tf_global_form5.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace est03::report {
class ReportEngine;
}

namespace est03::forms {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT

public:
    // The item data of the format list.
    enum Formato { Excel = 0, Pdf = 1, PlanilhaRelatorio = 2 };

    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    // Set by the caller before showing the dialog; not owned.
    sql::Query* Q_Registro = nullptr;
    report::ReportEngine* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0; // kept for the caller; the dialog's export takes every field
    // Writes the report as printed into a workbook ("Planilha do relatório"); when set, the format list
    // offers it. Set before showing the dialog.
    std::function<void(const QString& caminho)> planilhaRelatorio;

    void FormShow();
    // Opens the save dialog for files of the chosen format; a confirmed name goes into the path, with
    // the format's extension.
    void b_arquivoClick();
    // Saves: the path must not be empty; the file is the path with the chosen format's extension (added
    // once when missing, put in place of the other format's).
    void B_LocalizaClick() override;

protected:
    void retranslateUi() override;
    void showEvent(QShowEvent* event) override;
    bool FormKeyPress(QKeyEvent* key) override;

private:
    FormatoExportacao formato() const;
    QString filtroDoFormato() const;

    QLabel* lblFormato = nullptr;
    QLabel* lblAvisoPlanilha = nullptr;
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* lblCaminho = nullptr;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    std::unique_ptr<TF_Print_Form5> relatorioBase_;
};

} // namespace est03::forms
