// The operations that carry the filter set into a run: the product line's sequence number, the reset of
// the run state, the key lists in KARVO.CLAUSULA_IN and the parameters of the master query.
#pragma once

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/interacao_usuario.h"
#include "reports/stock/quebras_estoque.h"

namespace est03::stock {

// Keys of the lists in KARVO.CLAUSULA_IN.
inline constexpr int kChaveLoteAbate = 1;
inline constexpr int kChaveSIF = 2;
inline constexpr int kChaveEspecieMovimento = 3;
inline constexpr int kChaveMixProduto = 4;

// v_sequencialLinha from CodigoLinha; a code that names no line throws sql::ConversionError.
void ResolverLinha(const TFiltroEstoque& filtro, TEstadoExecucao& estado);

// Flags to 0, key lists 1 to 4 deleted, header texts emptied.
void LimparEstadoExecucao(TEstadoExecucao& estado);

// Writes the key lists, flags and header texts. A lot or SIF line that is not a number, and any line
// whose insert fails, is reported through `ui` with "Campo Inválido: " and the line, and skipped.
void GravarListasChave(const TFiltroEstoque& filtro, TEstadoExecucao& estado, UserInteraction& ui);

// Binds on the master query of break `quebra` the parameter set that break's master takes (nothing for
// a number outside the break table).
void AtribuirParametrosMestre(sql::Query& query, const QuebraEstoque& quebra, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado);
void AtribuirParametrosMestre(sql::Query& query, int quebra, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado);

} // namespace est03::stock
