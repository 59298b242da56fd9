/*
 * Prepares the chamber-address stock query before it opens. A Detalhe-role builder first switches
 * off every standard summary block plus the address blocks. It then switches back on, and binds,
 * only the filters the user filled, and applies everything in one pass. Unlike the standard
 * summaries it calls listas() and its own data-base step rather than padrao(), so the data base
 * goes through valorDataBase and an absent or zero date binds null.
 */
#include "detail/queries/construtor_camara_endereco.h"

#include <string>
#include <vector>

#include "detail/queries/construtor_consulta_estoque.h"
#include "platform/sql/value.h"

namespace est03::stock {

namespace {

// The summary's blocks and the address search's.
const std::vector<std::string>& blocosCamaraEndereco() {
    // Built once, on the first call, and shared by every later call; the five address blocks go
    // after the summary's so that all of them start switched off.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = blocosPadraoResumo();
        v.insert(v.end(), {"P_ENDERECO_ALMOXARIFADO", "P_PESQUISA_CAMARA_RUA", "P_PESQUISA_CAMARA_COLUNA",
                           "P_PESQUISA_CAMARA_NIVEL", "P_PESQUISA_CAMARA_APTO"});
        return v;
    }();
    return names;
}

// Query flags are numbers: true binds 1 and false binds 0.
sql::Value flag(bool v) {
    return sql::Value::number(v ? 1.0 : 0.0);
}

} // namespace

void Q_CamaraEnderecoBeforeOpen(sql::Query& query, const TFiltroEstoque& filtro,
                                const TEstadoExecucao& estado) {
    ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Detalhe);
    b.off(blocosCamaraEndereco());

    b.empresa().linha().contrato().camara().periodoProducao().periodoEmbalagem().almoxarifado();

    // A positive address code switches its block on, but the bound id comes from the run state,
    // not from the filter's text.
    if (inteiroDoTexto(filtro.Endereco) > 0) {
        b.on("P_ENDERECO_ALMOXARIFADO")
            .bind("ID_ENDERECO_ALMOXARIFADO",
                  sql::Value::number(realDoTexto(estado.V_Id_EnderecoAlmoxarifado)));
    }

    // The address parts mean something only for a chamber whose addresses follow a layout; while the
    // screen hides their panel, whatever was left typed in them does not count.
    if (filtro.EstruturaEndereco) {
        const std::pair<const char*, const std::string*> partes[] = {
            {"P_PESQUISA_CAMARA_RUA", &filtro.Rua},
            {"P_PESQUISA_CAMARA_COLUNA", &filtro.Coluna},
            {"P_PESQUISA_CAMARA_NIVEL", &filtro.Nivel},
            {"P_PESQUISA_CAMARA_APTO", &filtro.Apto}};
        // Each part uses its block name also as its parameter name, and a part whose aparado text
        // is empty leaves its block off; e.g. with only Rua filled, just P_PESQUISA_CAMARA_RUA
        // goes on.
        for (const auto& [nome, texto] : partes)
            if (!aparado(*texto).empty())
                b.on(nome).bind(nome, sql::Value::text(*texto));
    }

    b.listas();
    if (modoDataBase(estado))
        b.on("P_DATA_BASE").bind("DATA_BASE", valorDataBase(filtro));

    b.tipoConservacao().disponivelVenda().ordenacao();

    // These parameters are bound whatever the filter holds, so the template always receives them.
    b.bind("P_CODIGO_PRODUTO", sql::Value::number(realDoTexto(filtro.CodigoProduto)));
    b.bind("P_DIA_ESTOQUE_INI", sql::Value::number(realDoTexto(filtro.DiasEstoqueIni)));
    b.bind("P_DIA_ESTOQUE_FIM", sql::Value::number(realDoTexto(filtro.DiasEstoqueFim)));
    b.bind("P_TENDAL", flag(filtro.Tendal));
    b.bind("P_DESOSSA", flag(filtro.Desossa));
    b.bind("P_MIUDO", flag(filtro.Miudos));
    b.bind("P_SUBPRODUTO", flag(filtro.SubProduto));
    b.bind("FILTRA_SIF", sql::Value::number(estado.vUtilizaFiltroSIF));
    b.bind("FILTRA_DATA_BASE", sql::Value::number(estado.vUtilizaFiltroDataBase));
    b.bind("TIPO_RELATORIO", sql::Value::number(filtro.TipoRelatorio));
    b.bind("FILTRA_PROD_BLOQ", sql::Value::number(filtro.ProducaoBloqueada));

    b.fonteAtual();
    b.apply();
}

} // namespace est03::stock
