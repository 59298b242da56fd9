// The summary (master) queries of the stock report's breaks 0 to 10 and 15 and their builders. Each
// template is a complete Oracle statement stored with every optional block on; the builder, run as the
// query's before-open hook, switches the blocks for the filter set and run state of that moment.
#pragma once

#include <string>
#include <vector>

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"

namespace est03::stock {

void Q_LinhaBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_ContratoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_DataBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_DataEmbalagemBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                               const TEstadoExecucao& estado);
void Q_ProdutoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_CamaraBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_RastreabilidadeBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                 const TEstadoExecucao& estado);
void Q_GrupoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);
void Q_TipoConservacaoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                 const TEstadoExecucao& estado);
void Q_AlmoxarifadoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);

using ConstrutorResumo = void (*)(sql::Query&, const TFiltroEstoque&, const TEstadoExecucao&);

struct ConsultaResumo {
    const char* nome;    // "Q_Linha"
    const char* arquivo; // "q_linha.sql"
    ConstrutorResumo builder;
};

// The ten summary queries, in break order of their first break.
const std::vector<ConsultaResumo>& consultasResumo();
// The summary query of a break (0 to 10 and 15), or nullptr for the breaks whose master lives elsewhere.
const ConsultaResumo* consultaResumoDaQuebra(int quebra);

// Loads the template into `query` and installs its builder as the before-open hook. The hook reads
// `filtro` and `estado` when the query opens, so both must outlive the query's use.
void prepararConsultaResumo(sql::Query& query, const ConsultaResumo& consulta, const TFiltroEstoque& filtro,
                            const TEstadoExecucao& estado);

} // namespace est03::stock
