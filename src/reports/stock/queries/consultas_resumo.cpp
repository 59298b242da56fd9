/*
 * Lists the standard summary (master) queries of the stock report and prepares one for opening.
 * Each entry names a query, its template and a builder. prepararConsultaResumo loads the template
 * and installs the builder as the query's before-open hook, so blocks and binds are rebuilt from
 * the filter every time the query opens. consultaResumoDaQuebra maps a report break to its entry
 * through the break's master name.
 */
#include "reports/stock/queries/consultas_resumo.h"

#include <string_view>

#include "detail/queries/construtor_consulta_estoque.h"
#include "reports/stock/quebras_estoque.h"

namespace est03::stock {

namespace {

// What every summary builder does; `extra` adds what one query does differently before the switch.
template <typename Extra>
void construirResumo(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado,
                     Extra&& extra) {
    // Order: off list, standard chain, line, then the query's own steps; all of it is collected
    // before the single apply.
    ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Mestre);
    b.off(blocosPadraoResumo()).padrao().linha();
    extra(b);
    b.apply();
}

void construirResumoPadrao(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    construirResumo(query, filtro, estado, [](ConstrutorConsultaEstoque& b) { b.ordenacao(); });
}

} // namespace

void Q_LinhaBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

void Q_ContratoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

void Q_DataBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

void Q_DataEmbalagemBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                               const TEstadoExecucao& estado) {
    construirResumo(query, filtro, estado, [&](ConstrutorConsultaEstoque& b) {
        // Among the standard summaries only this one binds FILTRA_PROD_BLOQ.
        b.bind("FILTRA_PROD_BLOQ", sql::Value::number(filtro.ProducaoBloqueada));
        b.ordenacao();
    });
}

void Q_ProdutoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    construirResumo(query, filtro, estado, [&](ConstrutorConsultaEstoque& b) {
        // Both validity blocks start off so that at most one of them goes back on below.
        b.off({"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"});
        // A break by validity date orders by it; the code then orders as the digits of the code read as
        // text.
        const QuebraEstoque* quebra = buscarQuebra(filtro.Quebra);
        if (quebra && quebra->agrupaValidade)
            b.on(filtro.Ordenacao == 0 ? "P_ORDER_VALIDADECOD" : "P_ORDER_VALIDADEDESC");
        else
            b.ordenacao();
    });
}

void Q_CamaraBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

void Q_RastreabilidadeBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                 const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

void Q_GrupoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

void Q_TipoConservacaoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                 const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

void Q_AlmoxarifadoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado) {
    construirResumoPadrao(query, filtro, estado);
}

const std::vector<ConsultaResumo>& consultasResumo() {
    static const std::vector<ConsultaResumo> queries = {
        {"Q_Linha", "q_linha.sql", &Q_LinhaBeforeOpen},
        {"Q_Contrato", "q_contrato.sql", &Q_ContratoBeforeOpen},
        {"Q_Data", "q_data.sql", &Q_DataBeforeOpen},
        {"Q_DataEmbalagem", "q_data_embalagem.sql", &Q_DataEmbalagemBeforeOpen},
        {"Q_Produto", "q_produto.sql", &Q_ProdutoBeforeOpen},
        {"Q_Camara", "q_camara.sql", &Q_CamaraBeforeOpen},
        {"Q_Rastreabilidade", "q_rastreabilidade.sql", &Q_RastreabilidadeBeforeOpen},
        {"Q_Grupo", "q_grupo.sql", &Q_GrupoBeforeOpen},
        {"Q_TipoConservacao", "q_tipo_conservacao.sql", &Q_TipoConservacaoBeforeOpen},
        {"Q_Almoxarifado", "q_almoxarifado.sql", &Q_AlmoxarifadoBeforeOpen},
    };
    return queries;
}

const ConsultaResumo* consultaResumoDaQuebra(int quebra) {
    const QuebraEstoque* q = buscarQuebra(quebra);
    if (!q)
        return nullptr;
    // Only the standard list is searched, so a break whose master is one of the extra queries also
    // yields nullptr.
    for (const ConsultaResumo& c : consultasResumo())
        if (std::string_view(c.nome) == q->mestre)
            return &c;
    return nullptr;
}

void prepararConsultaResumo(sql::Query& query, const ConsultaResumo& consulta, const TFiltroEstoque& filtro,
                            const TEstadoExecucao& estado) {
    // The template is loaded now and throws here if it is missing, leaving beforeOpen untouched.
    query.setLines(carregarModelo(consulta.arquivo));
    const ConstrutorResumo builder = consulta.builder;
    // The hook keeps references to filtro and estado, so both must outlive every later open of
    // this query; the builder pointer itself is copied.
    query.beforeOpen = [builder, &filtro, &estado](sql::Query& q) { builder(q, filtro, estado); };
}

} // namespace est03::stock
