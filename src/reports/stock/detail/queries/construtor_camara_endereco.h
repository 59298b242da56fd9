// The chamber-and-address break: one query for both report types. Box by box ("Analítico") it lists
// every box by chamber, address, pallet and product; as a summary ("Sintético") it totals by chamber
// and product. Every row carries the totals of its address, its chamber and the whole report. The run
// binds nothing on it: its builder binds every parameter itself.
#pragma once

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"

namespace est03::stock {

inline constexpr const char* kModeloCamaraEndereco = "q_camara_endereco.sql";

void Q_CamaraEnderecoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                const TEstadoExecucao& estado);

} // namespace est03::stock
