// The run's decision table: per break, the master query it opens, the layout it prints with, the
// parameters it binds on the master, and what an empty result does.
#include <gtest/gtest.h>

#include <ostream>

#include <set>

#include "reports/stock/execucao_estoque.h"
#include "reports/stock/layouts/layouts_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "stock_fixture.h"
#include "test_run_support.h"

namespace est03::stock {
namespace {

using testing::Caixa;
using testing::InteracaoGravada;
using testing::SaidaGravada;
using testing::StockFixture;

// The parameter names a master list may have bound by the run. The other sets are derived from it
// by `conjunto`.
const std::set<std::string> kConjuntoA = {"P_CODIGO_EMPRESA", "P_CODIGO_PRODUTO",  "P_LINHA",
                                          "P_CAMARA",         "P_CONTRATO",        "P_DATA_INICIAL",
                                          "P_DATA_FINAL",     "P_DIA_ESTOQUE_INI", "P_DIA_ESTOQUE_FIM",
                                          "P_TENDAL",         "P_DESOSSA",         "P_MIUDO",
                                          "P_SUBPRODUTO",     "FILTRA_SIF",        "FILTRA_DATA_BASE",
                                          "FILTRA_PROD_BLOQ", "DATA_BASE",         "P_ID_TIPO_CONSERVACAO"};

// For 'B', adds the two grouping parameters to set A. For 'C', removes P_DESOSSA, P_MIUDO,
// P_SUBPRODUTO and FILTRA_DATA_BASE. Any other letter, '-' included, returns set A unchanged.
std::set<std::string> conjunto(char c) {
    std::set<std::string> s = kConjuntoA;
    if (c == 'B') {
        s.insert("AGRUPA_SIF");
        s.insert("AGRUPA_VALIDADE");
    } else if (c == 'C') {
        for (const char* n : {"P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO", "FILTRA_DATA_BASE"})
            s.erase(n);
    }
    return s;
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127. Parameter names are
// upper-cased before they are compared with the sets.
std::string maiusculas(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One row per break. `item` is the break's menu text, `mestre` the master query's name,
// `relatorio` the layout expected with the filter's default report type, and `conjunto` the
// parameter-set letter.
struct Linha {
    int quebra;
    const char* item;
    const char* mestre;
    const char* relatorio;
    char conjunto;
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const Linha& c, std::ostream* os) {
    *os << "quebra " << c.quebra;
}

// Rows are in break order from 0 to 16, so a row's index equals its break. Breaks 4, 7 and 8 share
// a master and a layout, and differ only in the grouping values they bind.
const Linha kTabela[] = {
    {0, "por Linha de Produto", "Q_Linha", "ppReport_Linha", 'A'},
    {1, "por Contrato", "Q_Contrato", "ppReport_Contrato", 'A'},
    {2, "por Data de Produção", "Q_Data", "ppReport_Data", 'A'},
    {3, "por Data de Embalagem e Data de Produção", "Q_DataEmbalagem", "ppReport_DataEmbalagem", 'A'},
    {4, "por Produto e Data de Produção", "Q_Produto", "ppReport_Produto", 'B'},
    {5, "por Câmara", "Q_Camara", "ppReport_Camara", 'A'},
    {6, "por Código de Rastreabilidade", "Q_Rastreabilidade", "ppReport_Rastreabilidade", 'A'},
    {7, "por Produto, Data de Produção e Validade", "Q_Produto", "ppReport_Produto", 'B'},
    {8, "por Produto, Data de Produção e SIF", "Q_Produto", "ppReport_Produto", 'B'},
    {9, "por Família e Grupo", "Q_Grupo", "ppReport_Grupo", 'A'},
    {10, "por Tipo Conversão", "Q_TipoConservacao", "ppReport_TipoConservacao", 'A'},
    {11, "por Classificação Abate", "qryLinhaAbate", "ppReport_LinhaAbate", 'C'},
    {12, "por Nomenclatura e Linha de Produto", "Q_Nomenclatura", "ppReport_Nomenclatura", 'A'},
    {13, "por Lote Separação", "Q_LoteSeparacao", "ppReport_LoteSeparacao", 'B'},
    {14, "por Camara e Endereço", "Q_CamaraEndereco", "ppR_CamaraEnderecoSintetico", '-'},
    {15, "por Almoxarifado", "Q_Almoxarifado", "ppReportAlmoxarifado", 'A'},
    {16, "por Data de Produção e Fornecedor", "Q_DataFornecedor", "ppReport_DataFornecedor", 'A'},
};

class DecisionTable : public ::testing::TestWithParam<Linha> {};

TEST_P(DecisionTable, OpensTheBreaksMasterWithItsParameterSet) {
    const Linha& l = GetParam();
    StockFixture fx;
    fx.inserir(Caixa{.id = 1});
    TFiltroEstoque filtro;
    filtro.Quebra = l.quebra;
    // The run checks refuse break 11 while Desossa, Miudos or SubProduto is on, so all three are
    // cleared to let the master open.
    if (l.quebra == 11)
        filtro.Desossa = filtro.Miudos = filtro.SubProduto = false;
    TEstadoExecucao estado;
    ConsultasEstoque consultas(filtro, estado, &fx.database());
    InteracaoGravada ui;
    SaidaGravada saida;

    // How the run ends isn't checked: whatever the outcome, the master must be active afterwards.
    executarRelatorioEstoque(filtro, estado, consultas, ui, saida);

    EXPECT_STREQ(quebrasEstoque()[std::size_t(l.quebra)].item, l.item);
    sql::Query& mestre = consultas.consulta(l.mestre);
    EXPECT_TRUE(mestre.active());
    // When the output was called, it must have received this very query object as its master.
    if (saida.chamadas) {
        EXPECT_EQ(saida.mestre, &mestre);
    }
    // Uses the filter's report type as the run left it. Break 14's name depends on that type, as
    // the test below shows.
    EXPECT_EQ(layoutDaQuebra(l.quebra, filtro.TipoRelatorio).nome.toStdString(), l.relatorio);

    // The builders bind their own parameters; the run's set is what it binds of the master list.
    const std::set<std::string> todos = conjunto('B');
    // Only bound names found in set B, the largest set, are gathered, so parameters bound by the
    // builders don't count.
    std::set<std::string> ligados;
    for (const sql::Param& p : mestre.params())
        if (p.bound && todos.count(maiusculas(p.name)))
            ligados.insert(maiusculas(p.name));
    // Break 14 binds nothing of its own: the chamber-and-address builder binds what it needs.
    if (l.conjunto != '-') {
        // The expected names are the letter's set narrowed to the parameters the master actually
        // declares. An empty result would compare nothing, so it is ruled out.
        std::set<std::string> esperado;
        for (const std::string& n : conjunto(l.conjunto))
            if (mestre.hasParam(n))
                esperado.insert(n);
        EXPECT_FALSE(esperado.empty());
        EXPECT_EQ(ligados, esperado);
    }
    // Among the 'B' breaks, AGRUPA_SIF is 1 only for break 8 and AGRUPA_VALIDADE only for break 7.
    // Breaks 4 and 13 bind 0 for both.
    if (l.conjunto == 'B') {
        EXPECT_EQ(mestre.param("AGRUPA_SIF").value.asDouble(), l.quebra == 8 ? 1.0 : 0.0);
        EXPECT_EQ(mestre.param("AGRUPA_VALIDADE").value.asDouble(), l.quebra == 7 ? 1.0 : 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Quebras, DecisionTable, ::testing::ValuesIn(kTabela),
                         [](const auto& info) { return "Quebra" + std::to_string(info.param.quebra); });

// Type 0 gives the analytic layout and type 1 the synthetic one. The table row for break 14
// expects the synthetic name with the filter's default type.
TEST(DecisionTable, AddressBreakPrintsWithTheAnalyticLayoutForReportTypeZero) {
    EXPECT_EQ(layoutDaQuebra(14, 0).nome.toStdString(), "ppR_CamaraEnderecoAnalitico");
    EXPECT_EQ(layoutDaQuebra(14, 1).nome.toStdString(), "ppR_CamaraEnderecoSintetico");
}

// `icone` and `texto` are checked only when `termina` says the run stops.
struct CasoVazio {
    int quebra;
    bool termina;
    MessageIcon icone;
    const char* texto;
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const CasoVazio& c, std::ostream* os) {
    *os << "quebra " << c.quebra;
}

class EmptyResult : public ::testing::TestWithParam<CasoVazio> {};

// With no boxes stored and report type 0, each break either stops with its message or prints an
// empty report.
TEST_P(EmptyResult, OnlyNomenclatureAndAddressBreaksStopOnNoRows) {
    const CasoVazio& c = GetParam();
    StockFixture fx; // no boxes at all
    TFiltroEstoque filtro;
    filtro.Quebra = c.quebra;
    filtro.TipoRelatorio = 0;
    TEstadoExecucao estado;
    ConsultasEstoque consultas(filtro, estado, &fx.database());
    InteracaoGravada ui;
    SaidaGravada saida;

    const FimExecucao fim = executarRelatorioEstoque(filtro, estado, consultas, ui, saida);
    if (c.termina) {
        EXPECT_EQ(fim, FimExecucao::Interrompido);
        EXPECT_EQ(saida.chamadas, 0);
        ASSERT_EQ(ui.mensagens.size(), 1u);
        EXPECT_EQ(ui.mensagens[0].icone, c.icone);
        EXPECT_EQ(ui.mensagens[0].texto, c.texto);
    } else {
        // A break that goes on still makes one output call, with zero lines and no message.
        EXPECT_EQ(fim, FimExecucao::Emitido);
        EXPECT_EQ(saida.chamadas, 1);
        EXPECT_EQ(saida.linhas, 0);
        EXPECT_TRUE(ui.mensagens.empty());
    }
}

// Breaks 0 and 13 print empty. Break 12 stops with a warning, and break 14 stops with an
// information icon.
INSTANTIATE_TEST_SUITE_P(
    Quebras, EmptyResult,
    ::testing::Values(CasoVazio{0, false, MessageIcon::Warning, ""},
                      CasoVazio{13, false, MessageIcon::Warning, ""},
                      CasoVazio{12, true, MessageIcon::Warning, mensagens::kSemDadosNomenclatura},
                      CasoVazio{14, true, MessageIcon::Information, mensagens::kSemDadosCamaraEndereco}),
    [](const auto& info) { return "Quebra" + std::to_string(info.param.quebra); });

} // namespace
} // namespace est03::stock
