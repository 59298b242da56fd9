// The list of accounting inconsistencies that the error window shows when an error of the accounting
// integration reaches it, with its printable report.
#pragma once

#include <QString>
#include <memory>

#include "forms/tf_global_form5.h"
#include "platform/report/page.h"

class QLabel;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace est03::errors {

class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Closes and opens Q_Inconsistencia again and shows its rows; returns how many there are.
    int reabrirInconsistencias();

    // The report over the rows on the grid (the header texts put in as it prints).
    report::RenderedReport gerarRelatorio();
    // Prints the report on the printer the user picks.
    void B_ImprimeClick();

    const QString& sEmpresaContabil() const { return sEmpresaContabil_; }
    const QString& sPeriodoContabil() const { return sPeriodoContabil_; }

protected:
    void retranslateUi() override;

private:
    QToolButton* B_Imprime = nullptr;
    QTableView* grdInconsistencia = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* lblTotal = nullptr;
    std::unique_ptr<sql::Query> Q_Inconsistencia;
    QString sEmpresaContabil_;
    QString sPeriodoContabil_;
};

} // namespace est03::errors
