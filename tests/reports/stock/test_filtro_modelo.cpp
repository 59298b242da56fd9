// The parameter model: reading field texts, resolving the product line, the key lists with their
// warnings and header texts, and the parameter set each break's master query gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "detail/modelo_parametros.h"
#include "platform/report/display_locale.h"
#include "platform/sql/value.h"
#include "stock_fixture.h"
#include "summary_runner.h"

namespace est03::stock::testing {
namespace {

// --- field texts -----------------------------------------------------------------------------------

TEST(FiltroTexto, WholeNumbersAsTheBlockDecisionsReadThem) {
    // Surrounding spaces are trimmed and one leading sign is accepted.
    EXPECT_EQ(inteiroDoTexto("0"), 0);
    EXPECT_EQ(inteiroDoTexto("-1"), -1);
    EXPECT_EQ(inteiroDoTexto(" 12 "), 12);
    EXPECT_EQ(inteiroDoTexto("+7"), 7);
    // Decimals, trailing letters, a space after the sign and a doubled sign are all rejected. The
    // message quotes the input between apostrophes.
    for (const char* ruim : {"", "abc", "1,5", "1.5", "12a", "- 1", "+-1"})
        EXPECT_THAT([ruim] { inteiroDoTexto(ruim); },
                    ::testing::ThrowsMessage<sql::ConversionError>(
                        ::testing::StrEq(std::string("'") + ruim + "' is not a valid integer value")));
}

TEST(FiltroTexto, DecimalsFollowTheSessionLanguagesSeparator) {
    // The decimal separator comes from the display locale. With pt-BR a comma is accepted, while a
    // dot and a second comma are rejected.
    report::setDisplayLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_DOUBLE_EQ(realDoTexto("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(realDoTexto("-2"), -2);
    EXPECT_DOUBLE_EQ(realDoTexto(" 9999 "), 9999);
    for (const char* ruim : {"", "abc", "1.5", "1,5,0"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(realDoTexto(ruim), sql::ConversionError);
    }
    // Checks the message text, which names the input and says floating point.
    try {
        realDoTexto("abc");
    } catch (const sql::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    // The process locale has no say.
    QLocale::setDefault(QLocale::c());
    // The process default is now the C locale, yet the comma still parses. The reading follows
    // only the display locale.
    EXPECT_DOUBLE_EQ(realDoTexto("1,5"), 1.5);
    // Switching the display locale to US English flips which separator is accepted.
    report::setDisplayLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_DOUBLE_EQ(realDoTexto("1.5"), 1.5);
    EXPECT_THROW(realDoTexto("1,5"), sql::ConversionError);
    // Puts pt-BR back so later tests in the same process see the same display locale.
    report::setDisplayLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// --- product line ----------------------------------------------------------------------------------

TEST(ResolverLinha, TheSequenceOfTheLineCodeOrZero) {
    StockFixture db;
    TFiltroEstoque filtro;
    TEstadoExecucao estado;
    // Zero, empty and blank codes, with or without spaces, all reset the sequence to 0,
    // overwriting the 99 set beforehand.
    for (const char* vazio : {"0", "", "  ", " 0 "}) {
        estado.v_sequencialLinha = 99;
        filtro.CodigoLinha = vazio;
        ResolverLinha(filtro, estado);
        EXPECT_EQ(estado.v_sequencialLinha, 0) << "'" << vazio << "'";
    }
    filtro.CodigoLinha = "20";
    ResolverLinha(filtro, estado);
    // Line code 20 resolves to sequence 2 in the fixture's data.
    EXPECT_EQ(estado.v_sequencialLinha, 2);
    filtro.CodigoLinha = "99"; // names no line
    // A code that names no line throws instead of leaving the sequence as it was.
    EXPECT_THROW(ResolverLinha(filtro, estado), sql::ConversionError);
}

// --- run state and key lists -----------------------------------------------------------------------

// A run leaves nothing in the database: a key list left over in KARVO.CLAUSULA_IN (by some other program)
// is neither read nor deleted.
TEST(LimparEstadoExecucao, ResetsFlagsListsAndHeadersAndWritesNothing) {
    // Every flag, list, header and the lot company are reset to zero or empty. The line sequence
    // (3) is kept, and the one CLAUSULA_IN row is still there afterwards.
    StockFixture db;
    db.exec("INSERT INTO KARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)");
    TEstadoExecucao estado;
    estado.vUtilizaFiltroLote = estado.vUtilizaFiltroSIF = estado.vUtilizaFiltroEspecieMovimento = 1;
    estado.vUtilizaFiltroMixProduto = estado.vUtilizaFiltroDataBase = 1;
    estado.listaLoteAbate = estado.listaSIF = estado.listaMixProduto = {1, 2};
    estado.listaEspecieMovimento = {"PRD"};
    estado.empresaLoteAbate = 3;
    estado.cabecalhoSIF = estado.cabecalhoEspecieMovimento = estado.cabecalhoMixProduto = "x";
    estado.v_sequencialLinha = 3;
    LimparEstadoExecucao(estado);
    EXPECT_EQ(estado.vUtilizaFiltroLote + estado.vUtilizaFiltroSIF + estado.vUtilizaFiltroEspecieMovimento +
                  estado.vUtilizaFiltroMixProduto + estado.vUtilizaFiltroDataBase + estado.empresaLoteAbate,
              0);
    EXPECT_TRUE(estado.listaLoteAbate.empty() && estado.listaSIF.empty() && estado.listaMixProduto.empty() &&
                estado.listaEspecieMovimento.empty());
    EXPECT_EQ(estado.cabecalhoSIF + estado.cabecalhoEspecieMovimento + estado.cabecalhoMixProduto, "");
    EXPECT_EQ(estado.v_sequencialLinha, 3);
    sql::Query q(db.database());
    q.setSql("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

// Holds the run state and the recorded messages together, so a test can check both after one call.
struct Gravado {
    TEstadoExecucao estado;
    RecordingInteraction ui;
};

// Clears the state first, as a run would, then builds the key lists. Warnings go to the recording
// interaction instead of a dialog.
Gravado gravar(const TFiltroEstoque& filtro) {
    Gravado g;
    LimparEstadoExecucao(g.estado);
    GravarListasChave(filtro, g.estado, g.ui);
    return g;
}

TEST(GravarListasChave, EmptyMemosListEverything) {
    StockFixture db;
    TFiltroEstoque filtro;
    filtro.LinhasSIF = {"", "   "};
    auto g = gravar(filtro);
    EXPECT_EQ(g.estado.cabecalhoSIF, "<Todos>");
    EXPECT_EQ(g.estado.cabecalhoEspecieMovimento, "<Todos>");
    EXPECT_EQ(g.estado.cabecalhoMixProduto, "");
    EXPECT_EQ(g.estado.vUtilizaFiltroSIF + g.estado.vUtilizaFiltroLote +
                  g.estado.vUtilizaFiltroEspecieMovimento + g.estado.vUtilizaFiltroMixProduto +
                  g.estado.vUtilizaFiltroDataBase,
              0);
    EXPECT_TRUE(g.estado.listaLoteAbate.empty() && g.estado.listaSIF.empty() &&
                g.estado.listaEspecieMovimento.empty() && g.estado.listaMixProduto.empty());
    EXPECT_TRUE(g.ui.mensagens.empty());
}

// A blank line is skipped silently, while "abc" gets one warning and is left out. The remaining 12
// still switches the SIF filter on.
TEST(GravarListasChave, SifLinesThatAreNotNumbersAreReportedAndLeftOut) {
    StockFixture db;
    TFiltroEstoque filtro;
    filtro.LinhasSIF = {"12", "", "abc"};
    auto g = gravar(filtro);
    EXPECT_EQ(g.estado.listaSIF, std::vector<double>{12});
    ASSERT_EQ(g.ui.mensagens.size(), 1u);
    EXPECT_EQ(g.ui.mensagens[0].texto, "Campo Inválido: abc");
    EXPECT_EQ(g.ui.mensagens[0].icon, MessageIcon::Warning);
    EXPECT_EQ(g.estado.cabecalhoSIF, "12");
    EXPECT_EQ(g.estado.vUtilizaFiltroSIF, 1);
}

TEST(GravarListasChave, HeaderTextsKeepTheFirstLineAsTypedAndTrimTheOthers) {
    StockFixture db;
    TFiltroEstoque filtro;
    filtro.LinhasSIF = {" 12", "13 ", "12"};
    filtro.LinhasEspecieMovimento = {"TRF", " PRD"};
    auto g = gravar(filtro);
    // The header joins the lines with ", ". The first line keeps its leading space and the others
    // are trimmed.
    EXPECT_EQ(g.estado.cabecalhoSIF, " 12, 13, 12");
    EXPECT_EQ(g.estado.listaSIF, (std::vector<double>{12, 13, 12})); // not de-duplicated
    EXPECT_EQ(g.estado.cabecalhoEspecieMovimento, "TRF, PRD");
    // Movement kinds go in as typed, as text.
    EXPECT_EQ(g.estado.listaEspecieMovimento, (std::vector<std::string>{"TRF", " PRD"}));
    EXPECT_EQ(g.estado.vUtilizaFiltroEspecieMovimento, 1);
}

// A movement kind longer than a list member holds is reported like a line that is not a number, and the
// run goes on with the others; with none left the filter matches nothing.
TEST(GravarListasChave, AMovementKindLongerThanAListMemberIsReportedAndLeftOut) {
    StockFixture db;
    TFiltroEstoque filtro;
    const std::string longa(4001, 'x');
    const std::string acentuada = std::string(3999, 'x') + "ç"; // 4,000 characters in 4,001 bytes
    filtro.LinhasEspecieMovimento = {longa, acentuada};
    auto g = gravar(filtro);
    EXPECT_EQ(g.estado.listaEspecieMovimento, std::vector<std::string>{acentuada});
    ASSERT_EQ(g.ui.mensagens.size(), 1u);
    EXPECT_EQ(g.ui.mensagens[0].texto, "Campo Inválido: " + longa);
    filtro.LinhasEspecieMovimento = {longa};
    g = gravar(filtro);
    EXPECT_TRUE(g.estado.listaEspecieMovimento.empty());
    EXPECT_EQ(g.estado.vUtilizaFiltroEspecieMovimento, 1);
}

TEST(GravarListasChave, SlaughterLotsMixAndBaseDate) {
    StockFixture db;
    // Puts product 1 into mix 7 and makes 3 the session's company through the package call.
    db.exec("INSERT INTO KARVO_VEN.PRODUTO_MIX_ITEM (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO) VALUES (7, 1)");
    db.exec("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(3); END;");
    TFiltroEstoque filtro;
    filtro.LinhasLoteAbate = {"5", "x5"};
    filtro.UsaMixProduto = true;
    filtro.IdProdutoMix = "7";
    filtro.DescricaoMixProduto = "MIX CHURRASCO";
    filtro.UsaDataBase = true;
    auto g = gravar(filtro);
    EXPECT_EQ(g.estado.listaLoteAbate, std::vector<double>{5});
    ASSERT_EQ(g.ui.mensagens.size(), 1u);
    EXPECT_EQ(g.ui.mensagens[0].texto, "Campo Inválido: x5");
    // "x5" is warned about and left out. Lot 5 alone still switches the lot filter on.
    EXPECT_EQ(g.estado.vUtilizaFiltroLote, 1);
    // The lot numbers are the lookup's: of the filter's company, else of the session's.
    EXPECT_EQ(g.estado.empresaLoteAbate, 3);
    // Only the lot company of this second run is checked. g still holds the first run.
    filtro.CodigoEmpresa = "2";
    EXPECT_EQ(gravar(filtro).estado.empresaLoteAbate, 2);
    auto mix = g.estado.listaMixProduto;
    // The mix's products come back as sequences 1 and 2 in no fixed order, so the list is sorted
    // before comparing.
    std::sort(mix.begin(), mix.end());
    EXPECT_EQ(mix, (std::vector<double>{1, 2}));
    // The mix header is the mix id, " - ", then the description.
    EXPECT_EQ(g.estado.cabecalhoMixProduto, "7 - MIX CHURRASCO");
    EXPECT_EQ(g.estado.vUtilizaFiltroMixProduto, 1);
    EXPECT_EQ(g.estado.vUtilizaFiltroDataBase, 1);
}

// --- master parameters -----------------------------------------------------------------------------

const std::vector<std::string> kConjuntoA = {
    "P_CODIGO_EMPRESA", "P_CODIGO_PRODUTO",  "P_LINHA",
    "P_CAMARA",         "P_CONTRATO",        "P_DATA_INICIAL",
    "P_DATA_FINAL",     "P_DIA_ESTOQUE_INI", "P_DIA_ESTOQUE_FIM",
    "P_TENDAL",         "P_DESOSSA",         "P_MIUDO",
    "P_SUBPRODUTO",     "FILTRA_SIF",        "FILTRA_DATA_BASE",
    "FILTRA_PROD_BLOQ", "DATA_BASE",         "P_ID_TIPO_CONSERVACAO"};

// A statement that holds every master parameter, so that what a break binds can be read back.
void todosOsParametros(sql::Query& q) {
    // Builds "SELECT :P_CODIGO_EMPRESA, ..., :AGRUPA_SIF, :AGRUPA_VALIDADE FROM DUAL", so every
    // name a break might bind is a declared parameter.
    std::string texto = "SELECT ";
    for (const auto& p : kConjuntoA)
        texto += ":" + p + ", ";
    q.setSql(texto + ":AGRUPA_SIF, :AGRUPA_VALIDADE FROM DUAL");
}

// Names come out in declaration order, so the expected vectors must follow kConjuntoA's order.
std::vector<std::string> ligados(const sql::Query& q) {
    std::vector<std::string> nomes;
    for (const auto& p : q.params())
        if (p.bound)
            nomes.push_back(p.name);
    return nomes;
}

// Returns a copy of v without any name listed in fora, keeping the order of the rest.
std::vector<std::string> sem(std::vector<std::string> v, const std::vector<std::string>& fora) {
    std::erase_if(v,
                  [&](const std::string& s) { return std::find(fora.begin(), fora.end(), s) != fora.end(); });
    return v;
}

// Breaks 0, 12, 15 and 16 bind set A, and breaks 4, 7, 8 and 13 add the two grouping parameters.
// Break 11 drops P_DESOSSA, P_MIUDO, P_SUBPRODUTO and FILTRA_DATA_BASE, while breaks 14 and 17
// bind nothing.
TEST(AtribuirParametrosMestre, EachBreakBindsItsParameterSet) {
    std::vector<std::string> conjuntoB = kConjuntoA;
    conjuntoB.insert(conjuntoB.end(), {"AGRUPA_SIF", "AGRUPA_VALIDADE"});
    const std::vector<std::string> conjuntoC =
        sem(kConjuntoA, {"P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO", "FILTRA_DATA_BASE"});
    struct Caso {
        int quebra;
        std::vector<std::string> esperados;
    };
    for (const Caso& c : {Caso{0, kConjuntoA}, Caso{4, conjuntoB}, Caso{7, conjuntoB}, Caso{8, conjuntoB},
                          Caso{11, conjuntoC}, Caso{12, kConjuntoA}, Caso{13, conjuntoB}, Caso{14, {}},
                          Caso{15, kConjuntoA}, Caso{16, kConjuntoA}, Caso{17, {}}}) {
        SCOPED_TRACE(c.quebra);
        sql::Query q;
        todosOsParametros(q);
        // Uses a default filter and run state, so only the break decides which parameters get
        // bound.
        AtribuirParametrosMestre(q, c.quebra, TFiltroEstoque{}, TEstadoExecucao{});
        EXPECT_EQ(ligados(q), c.esperados);
    }
}

// Code texts become numbers, and P_LINHA comes from the state's line sequence (2), not from the
// filter. The SIF filter flag also comes from the state, and "-1" for the chamber stays -1.
TEST(AtribuirParametrosMestre, ValuesFromTheFilterSetAndTheRunState) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TFiltroEstoque f;
    f.CodigoEmpresa = "2";
    f.CodigoProduto = "101";
    f.CodigoCamara = "-1";
    f.Contrato = "500";
    f.DiasEstoqueIni = "3";
    f.DiasEstoqueFim = "40";
    f.Desossa = false;
    f.ProducaoBloqueada = 2;
    f.IdTipoConservacao = "1";
    f.DataInicial = diasAtras(10);
    TEstadoExecucao e;
    e.v_sequencialLinha = 2;
    e.vUtilizaFiltroSIF = 1;
    sql::Query q;
    todosOsParametros(q);
    AtribuirParametrosMestre(q, 8, f, e);
    // Reads the current value. q is reused by the later calls, which overwrite what was bound
    // before.
    auto v = [&](const char* n) { return q.param(n).value; };
    EXPECT_EQ(v("P_CODIGO_EMPRESA"), sql::Value::number(2));
    EXPECT_EQ(v("P_CODIGO_PRODUTO"), sql::Value::number(101));
    EXPECT_EQ(v("P_LINHA"), sql::Value::number(2));
    EXPECT_EQ(v("P_CAMARA"), sql::Value::number(-1));
    EXPECT_EQ(v("P_CONTRATO"), sql::Value::number(500));
    EXPECT_EQ(v("P_DIA_ESTOQUE_INI"), sql::Value::number(3));
    EXPECT_EQ(v("P_DIA_ESTOQUE_FIM"), sql::Value::number(40));
    EXPECT_EQ(v("P_TENDAL"), sql::Value::number(1));
    EXPECT_EQ(v("P_DESOSSA"), sql::Value::number(0));
    EXPECT_EQ(v("FILTRA_SIF"), sql::Value::number(1));
    EXPECT_EQ(v("FILTRA_DATA_BASE"), sql::Value::number(0));
    EXPECT_EQ(v("FILTRA_PROD_BLOQ"), sql::Value::number(2));
    EXPECT_EQ(v("P_ID_TIPO_CONSERVACAO"), sql::Value::number(1));
    EXPECT_EQ(v("AGRUPA_SIF"), sql::Value::number(1));
    EXPECT_EQ(v("AGRUPA_VALIDADE"), sql::Value::number(0));
    // Production dates are bound whether or not the period is used; an empty one is null.
    EXPECT_EQ(v("P_DATA_INICIAL").asDateTime(), diasAtras(10));
    EXPECT_TRUE(v("P_DATA_FINAL").isNull());
    EXPECT_TRUE(v("DATA_BASE").isNull());

    // A date-time of 0 counts as an empty field and binds null.
    f.DataBase = 0; // an empty date-time field
    AtribuirParametrosMestre(q, 0, f, e);
    EXPECT_TRUE(v("DATA_BASE").isNull());
    // A quarter of a day (six hours) past midnight must come through unchanged.
    f.DataBase = diasAtras(1) + 0.25;
    AtribuirParametrosMestre(q, 0, f, e);
    EXPECT_EQ(v("DATA_BASE").asDateTime(), diasAtras(1) + 0.25);

    // A chamber text that is not a number makes the whole call throw.
    f.CodigoCamara = "x";
    EXPECT_THROW(AtribuirParametrosMestre(q, 0, f, e), sql::ConversionError);
}

} // namespace
} // namespace est03::stock::testing
