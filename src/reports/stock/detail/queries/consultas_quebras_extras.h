// The summaries of the breaks whose key the stock view does not carry: carcass quality classification,
// slaughter nomenclature, separation lot and supplier, and the chamber-and-address query. They take the
// summary builder's blocks; the separation lot only ever orders by code or by description.
#pragma once

#include <vector>

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/queries/consultas_resumo.h"

namespace est03::stock {

void qryLinhaAbateBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_NomenclaturaBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_LoteSeparacaoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                               const TEstadoExecucao& estado);
void Q_DataFornecedorBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                const TEstadoExecucao& estado);

// qryLinhaAbate, Q_Nomenclatura, Q_LoteSeparacao, Q_DataFornecedor and Q_CamaraEndereco, in break order.
const std::vector<ConsultaResumo>& consultasResumoExtras();

} // namespace est03::stock
