/*
 * Builders for the masters of the extra breaks, plus the table that pairs each one with its name
 * and template file. Each builder wraps the query in a StockQueryBuilder with the Master role and
 * runs the shared start in resumo. It then adds the ordering and applies the result when the query
 * opens. The Q_CamaraEndereco entry takes its template and builder from camara_endereco_builder.h
 * instead of from this file.
 */
#include "reports/stock/queries/extra_break_queries.h"

#include "reports/stock/queries/camara_endereco_builder.h"
#include "reports/stock/queries/stock_query_builder.h"

namespace est03::stock {

namespace {

// The shared start first switches off every block that blocosPadraoResumo lists, then calls padrao
// and linha. It returns the same builder so callers can keep chaining.
StockQueryBuilder& resumo(StockQueryBuilder& b) {
    return b.off(blocosPadraoResumo()).padrao().linha();
}

} // namespace

void qryLinhaAbateBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    StockQueryBuilder b(query, filtro, estado, QueryRole::Master);
    resumo(b).ordenacao().apply();
}

void Q_NomenclaturaBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado) {
    StockQueryBuilder b(query, filtro, estado, QueryRole::Master);
    resumo(b).ordenacao().apply();
}

void Q_LoteSeparacaoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                               const TEstadoExecucao& estado) {
    StockQueryBuilder b(query, filtro, estado, QueryRole::Master);
    // Only this master drops the two validity ordering blocks, after the shared start and before
    // ordenacao runs.
    resumo(b).off({"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"}).ordenacao().apply();
}

void Q_DataFornecedorBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                const TEstadoExecucao& estado) {
    StockQueryBuilder b(query, filtro, estado, QueryRole::Master);
    resumo(b).ordenacao().apply();
}

// The table is built once, on first call, and is returned by reference, so pointers taken into it
// stay valid for the rest of the program.
const std::vector<SummaryQuery>& extraSummaryQueries() {
    static const std::vector<SummaryQuery> queries = {
        {"qryLinhaAbate", "qry_linha_abate.sql", &qryLinhaAbateBeforeOpen},
        {"Q_Nomenclatura", "q_nomenclatura.sql", &Q_NomenclaturaBeforeOpen},
        {"Q_LoteSeparacao", "q_lote_separacao.sql", &Q_LoteSeparacaoBeforeOpen},
        {"Q_CamaraEndereco", kModeloCamaraEndereco, &Q_CamaraEnderecoBeforeOpen},
        {"Q_DataFornecedor", "q_data_fornecedor.sql", &Q_DataFornecedorBeforeOpen},
    };
    return queries;
}

} // namespace est03::stock
