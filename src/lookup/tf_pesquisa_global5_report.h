// The lookup driven by a parameter record: one row with all its columns, or several rows ticked in a
// check-box column; an active/inactive filter when the caller's statement has an "active" column.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lookup/tf_pesquisa_global5.h"

class QCheckBox;

namespace est03::lookup {

// What the caller sets before each call; the window puts it back to these defaults after every call.
struct TParametrosPesquisa {
    std::string Sql;
    int ResultField = 1;          // check-box mode: 0-based column to return (SEL is column 0)
    int DefaultField = 2;         // 1-based, in the field list
    int DefaultOperator = 3;      // 1-based: "Contendo"
    std::string nomeCampoAtivo;   // holds 1 for active rows; "ATIVO" when empty and the statement names it
    pgStyle Style = pgWordSearch; // not used: the search panel always shows
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Shows the lookup over parametrosPesquisa.Sql. After OK: in single-row mode the texts of every
    // column of the current row, in column order; in check-box mode the ResultField column of every
    // ticked row, in row order. Nothing after Cancel, or when the statement fails (without a message).
    std::optional<std::vector<std::string>> Open();

    void B_LocalizaClick() override;
    void DBGrid1DblClick() override;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    // The active filter of this call (the column's name), empty when off.
    const std::string& campoAtivo() const { return campoAtivo_; }

protected:
    std::vector<std::string> linhasDaPesquisa() override;
    bool podePesquisar() override;
    void acertoUnico() override;
    void depoisDeAbrir() override;
    void FormShow() override;
    void retranslateUi() override;

private:
    std::vector<std::string> resultado();
    // Sets SEL on every row by `novo` (given the old state), then goes back to the current row.
    template <typename Novo> void marcarTodos(Novo novo);

    QWidget* pnlSituacao = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlBotoes = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    std::string campoAtivo_;
    bool multiplaSelecao_ = false;
};

} // namespace est03::lookup
