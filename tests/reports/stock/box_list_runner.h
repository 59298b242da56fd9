// Produces an analytic report's data the way the printed report does: the break's master opened once,
// and for every master row its analytic list and, when addressed boxes are grouped apart, its addressed
// list reopened on that row.
#pragma once

#include <string>
#include <vector>

#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "summary_runner.h"

namespace est03::stock::testing {

struct LinhaMestre {
    Linha mestre;
    std::vector<Linha> analitica;
    std::vector<Linha> enderecada;
};

// Every row of an open query, columns by name.
std::vector<Linha> lerTudo(sql::Query& query);

// Runs the break `filtro.Quebra` box by box on `db`: run state from the filter set, master parameters
// bound as the run binds them, lists reopened per master row.
std::vector<LinhaMestre> executarAnalitico(sql::Database& db, const TFiltroEstoque& filtro);

// The values of one column over rows of the given lists, as numbers.
std::vector<double> coluna(const std::vector<Linha>& linhas, const std::string& nome);

} // namespace est03::stock::testing
