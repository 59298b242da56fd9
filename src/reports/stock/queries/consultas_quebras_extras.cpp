/*
 * Registers five summary (master) queries besides the standard ones. Four are built here with the
 * standard master chain; Q_CamaraEndereco uses its own builder and template name. Each entry pairs
 * a query name with its template file and the function run before the query opens.
 */
#include "detail/queries/consultas_quebras_extras.h"

#include "detail/queries/construtor_camara_endereco.h"
#include "detail/queries/construtor_consulta_estoque.h"

namespace est03::stock {

namespace {

// Mestre role: blocks are switched on, but the values of the role-dependent steps stay unbound.
ConstrutorConsultaEstoque& resumo(ConstrutorConsultaEstoque& b) {
    return b.off(blocosPadraoResumo()).padrao().linha();
}

} // namespace

void qryLinhaAbateBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Mestre);
    resumo(b).ordenacao().apply();
}

void Q_NomenclaturaBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado) {
    ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Mestre);
    resumo(b).ordenacao().apply();
}

void Q_LoteSeparacaoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                               const TEstadoExecucao& estado) {
    ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Mestre);
    // The validity orders are switched off and never back on, so this query orders only by code or
    // by description.
    resumo(b).off({"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"}).ordenacao().apply();
}

void Q_DataFornecedorBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                const TEstadoExecucao& estado) {
    ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Mestre);
    resumo(b).ordenacao().apply();
}

const std::vector<ConsultaResumo>& consultasResumoExtras() {
    static const std::vector<ConsultaResumo> queries = {
        {"qryLinhaAbate", "qry_linha_abate.sql", &qryLinhaAbateBeforeOpen},
        {"Q_Nomenclatura", "q_nomenclatura.sql", &Q_NomenclaturaBeforeOpen},
        {"Q_LoteSeparacao", "q_lote_separacao.sql", &Q_LoteSeparacaoBeforeOpen},
        {"Q_CamaraEndereco", kModeloCamaraEndereco, &Q_CamaraEnderecoBeforeOpen},
        {"Q_DataFornecedor", "q_data_fornecedor.sql", &Q_DataFornecedorBeforeOpen},
    };
    return queries;
}

} // namespace est03::stock
