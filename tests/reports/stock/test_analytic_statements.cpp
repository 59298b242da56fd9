// Every box list and every extra-break master, built and executed under the filter states that switch
// each of their blocks: a block whose text or parameter does not fit its builder fails here, whatever
// the data.
#include <gtest/gtest.h>

#include "box_list_runner.h"
#include "detail/modelo_parametros.h"
#include "detail/queries/construtor_consulta_estoque.h"
#include "detail/queries/construtores_analiticos.h"
#include "detail/queries/consultas_quebras_extras.h"
#include "reports/stock/queries/registro_consultas.h"
#include "stock_fixture.h"

namespace est03::stock::testing {
namespace {

// One named filter state: the label goes into each failure's trace, and the function edits a
// filter that starts from its defaults.
struct Estado {
    const char* nome;
    void (*ajuste)(TFiltroEstoque&);
};

// Each state switches a different group of blocks on. "defaults" edits nothing, so every optional
// block stays off; the others set every code filter, the "-1" chamber and contract values,
// production and packing periods with their lists, or the base date.
const Estado kEstados[] = {
    {"defaults", [](TFiltroEstoque&) {}},
    {"every code filter",
     [](TFiltroEstoque& f) {
         f.CodigoEmpresa = "1";
         f.CodigoAlmoxarifado = "1";
         f.CodigoLinha = "10";
         f.CodigoCamara = "1";
         f.Contrato = "500";
         f.IdTipoConservacao = "1";
         f.CodigoProduto = "101";
         f.SomenteDisponivelVenda = true;
         f.AgruparEnderecadas = true;
         f.Ordenacao = 1;
     }},
    {"sentinels",
     [](TFiltroEstoque& f) {
         // "-1" is sent in place of a code here, so the blocks that take the sentinel are built
         // rather than the ones that take a code.
         f.CodigoCamara = "-1";
         f.Contrato = "-1";
     }},
    {"periods and lists",
     [](TFiltroEstoque& f) {
         f.UsaPeriodoProducao = true;
         f.DataInicial = diasAtras(30);
         f.DataFinal = diasAtras(0);
         f.UsaPeriodoEmbalagem = true;
         f.DataEmbalagemInicio = diasAtras(30);
         f.DataEmbalagemFim = diasAtras(0);
         f.LinhasSIF = {"100"};
         f.LinhasEspecieMovimento = {"PRD"};
         f.LinhasLoteAbate = {"7"};
         f.UsaMixProduto = true;
         f.IdProdutoMix = "7";
         f.ProducaoBloqueada = 1;
     }},
    {"base date",
     [](TFiltroEstoque& f) {
         f.UsaDataBase = true;
         f.DataBase = diasAtras(1);
     }},
};

// A master row that carries every column some list reads.
const char* const kMestreFalso =
    "SELECT 1 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA, 500 ID_ORDEM_VENDA, 10 ID_CAMARA, 1 "
    "CODIGO_ALMOXARIFADO,"
    " 'AB1234' RASTREABILIDADE_ORIGINAL, 100 CODIGO_SIF, '70  FAZENDA' FORNECEDOR, SYSDATE - 5 DATA_PRODUCAO"
    " FROM DUAL";

// For each state, one master row from DUAL is opened and shared by every list. Each list's
// statement is built in beforeOpen from that row, the filter and the prepared state.
TEST(BoxListStatements, EveryListRunsInEveryFilterState) {
    StockFixture fx;
    Caixa c;
    fx.inserir(c);
    for (const Estado& e : kEstados) {
        TFiltroEstoque filtro;
        // TipoRelatorio is set before the state's edit, so a state could override it; none of the
        // shown states does.
        filtro.TipoRelatorio = 0;
        e.ajuste(filtro);
        TEstadoExecucao estado;
        RecordingInteraction ui;
        prepararEstado(filtro, estado, ui);
        // The fake master lets any list that reads a master column find it, whichever list is
        // being built.
        sql::Query mestre(fx.database());
        mestre.setSql(kMestreFalso);
        mestre.open();
        for (const ListaCaixas& lista : listasCaixas()) {
            SCOPED_TRACE(std::string(e.nome) + ": " + lista.nome);
            // rfind at position 0 is a prefix test: a list named "Q_ProdutoX" runs under break 8,
            // and every other list runs under break 0.
            filtro.Quebra = lista.nome.rfind("Q_Produto", 0) == 0 ? 8 : 0;
            sql::Query q(fx.database());
            q.setLines(carregarModelo(lista.modelo));
            // The hook captures by reference. lista, mestre, filtro and estado all live until the
            // end of this iteration, so they outlive q's two opens.
            q.beforeOpen = [&](sql::Query& self) {
                construirListaCaixas(self, lista, mestre, filtro, estado);
            };
            // A builder that only appends to the text, without starting over, passes the first
            // open but breaks the second.
            EXPECT_NO_THROW({
                q.open();
                lerTudo(q);
                q.close();
                q.open(); // the second build starts from the first one's text
                lerTudo(q);
            });
        }
    }
}

// For each state, every extra summary query is prepared, bound and read. Its break is found by
// scanning breaks 11 to 16 for the one whose master has the query's name.
TEST(BoxListStatements, EveryExtraMasterRunsInEveryFilterState) {
    StockFixture fx;
    for (const Estado& e : kEstados) {
        for (const ConsultaResumo& consulta : consultasResumoExtras()) {
            SCOPED_TRACE(std::string(e.nome) + ": " + consulta.nome);
            TFiltroEstoque filtro;
            e.ajuste(filtro);
            // If no break in 11..16 names this query, Quebra keeps its default. If several do, the
            // highest one wins.
            for (int q = 11; q <= 16; ++q)
                if (consultasDaQuebra(q).mestre == consulta.nome)
                    filtro.Quebra = q;
            TEstadoExecucao estado;
            RecordingInteraction ui;
            prepararEstado(filtro, estado, ui);
            sql::Query query(fx.database());
            prepararConsultaResumo(query, consulta, filtro, estado);
            // Binding sits inside the expectation, so a parameter missing from the built text
            // fails the case just as a bad statement would.
            EXPECT_NO_THROW({
                AtribuirParametrosMestre(query, filtro.Quebra, filtro, estado);
                query.open();
                lerTudo(query);
            });
        }
    }
}

// Unknown list names and break 17 throw out_of_range, while an unknown master name gives nullptr.
// Every registered break's master must resolve, and each list it names must point back to that
// same master.
TEST(BoxListStatements, UnknownNamesAreRefused) {
    EXPECT_THROW(listaCaixas("Q_NaoExiste"), std::out_of_range);
    EXPECT_THROW(consultasDaQuebra(17), std::out_of_range);
    EXPECT_EQ(consultaMestre("Q_NaoExiste"), nullptr);
    for (const ConsultasDaQuebra& q : consultasPorQuebra()) {
        EXPECT_NE(consultaMestre(q.mestre), nullptr) << q.mestre;
        for (const std::string& lista : {q.analitica, q.enderecada})
            if (!lista.empty()) {
                EXPECT_EQ(listaCaixas(lista).mestre, q.mestre) << lista;
            }
    }
}

} // namespace
} // namespace est03::stock::testing
