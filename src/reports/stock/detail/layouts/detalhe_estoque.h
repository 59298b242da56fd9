// The detail handler of the stock report layouts with box lists: before each product line it decides
// which lists print and re-opens their queries, which read the product from the master's current row.
#pragma once

#include "platform/report/pass_replay.h"
#include "platform/report/print_context.h"
#include "platform/sql/query.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/layouts/layouts_estoque.h"

namespace est03::stock {

// `analitica` and `enderecada` are the first and second list's queries (`enderecada` may be null for a
// layout with one list). With "Sintético" neither query runs; nor do they while `gravacao` (optional)
// replays an earlier pass.
report::BeforePrint detalheEstoque(const LayoutEstoque& layout, const TFiltroEstoque& filtro,
                                   sql::Query* analitica, sql::Query* enderecada,
                                   const report::PassRecording* gravacao = nullptr);

// The contract layout's group header: the reference number of the sales order wraps in a memo.
report::BeforePrint cabecalhoGrupoContrato();

} // namespace est03::stock
