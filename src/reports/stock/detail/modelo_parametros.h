// The operations that carry the filter set into a run: the product line's sequence number, the reset of
// the run state, the key lists (kept in the run state and bound to the statements that read them) and the
// parameters of the master query.
#pragma once

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/quebras_estoque.h"
#include "reports/stock/user_interaction.h"

namespace est03::stock {

// v_sequencialLinha from CodigoLinha; a code that names no line throws sql::ConversionError.
void ResolverLinha(const TFiltroEstoque& filtro, TEstadoExecucao& estado);

// Flags to 0, the four key lists emptied, header texts emptied.
void LimparEstadoExecucao(TEstadoExecucao& estado);

// Fills the key lists, flags and header texts. A lot or SIF line that is not a number, and a movement
// kind longer than a list member holds (4,000 characters), is reported through `ui` with
// "Campo Inválido: " and the line, and left out; the run goes on (its flag stays set, so a list left
// empty matches nothing).
void GravarListasChave(const TFiltroEstoque& filtro, TEstadoExecucao& estado, UserInteraction& ui);

// Binds on the master query of break `quebra` the parameter set that break's master takes (nothing for
// a number outside the break table).
void AtribuirParametrosMestre(sql::Query& query, const QuebraEstoque& quebra, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado);
void AtribuirParametrosMestre(sql::Query& query, int quebra, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado);

} // namespace est03::stock
