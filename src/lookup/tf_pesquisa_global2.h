// The older members of the lookup family. TF_PesquisaGlobal2 is TF_PesquisaGlobal5 without a first
// ordering, with "Contendo" first among the operators, a search that never closes the window, and a
// ROWID column shown like any other. TF_PesquisaGlobal runs a statement that the caller writes itself,
// searching through its parameter WordSearch, and sorts by title alternately up and down.
#pragma once

#include <string>
#include <vector>

#include "lookup/tf_pesquisa_global5.h"

namespace est03::lookup {

class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    sql::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                    pgStyle Style);

    void Word_SearchChange() override;

protected:
    std::vector<std::string> chavesOperadores() const override;
    bool acertoUnicoFecha() const override { return false; }
    bool escondeRowid() const override { return false; }
    bool enterPesquisa(const QWidget* focused) const override;
    void retranslateUi() override;
    void showEvent(QShowEvent* event) override;

private:
    bool centrada_ = false;
};

// The text of a statement sorted by a clicked title: the part before the first "where" or "order by",
// the filter kept, and an ORDER BY on the quoted column that alternates between ascending and
// descending on successive clicks (and is dropped when the old ordering is that bare column).
std::string textoOrdenadoPorTitulo(const std::string& texto, const std::string& campo);

class TF_PesquisaGlobal : public TF_PesquisaGlobal5 {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Set by the caller before Open, with the query text (Query()).
    int ResultField = 1;
    bool WordSearch = false;

    // Shows the caller's query; after OK the ResultField-th column of the chosen row, else null.
    sql::Value Open();
    // After OK, the values of every column of the chosen row (1-based).
    sql::Value GetResults(int coluna) const;
    const std::vector<sql::Value>& Results() const { return Results_; }

    // Binds WordSearch to the trimmed, upper-cased word with % by the mode, and opens the query again.
    void B_LocalizaClick() override;
    // The title sort routine; a text the engine rejects shows "Erro no filtro!" and is put back.
    void DBGrid1TitleClick(int column) override;

protected:
    std::vector<std::string> chavesOperadores() const override;
    bool acertoUnicoFecha() const override { return false; }
    bool escondeRowid() const override { return false; }
    bool enterPesquisa(const QWidget* focused) const override;
    void retranslateUi() override;
    void FormShow() override;
    void showEvent(QShowEvent* event) override;

private:
    std::vector<sql::Value> Results_;
    bool centrada_ = false;
};

} // namespace est03::lookup
