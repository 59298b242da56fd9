// Every standard condition and optional block of the summary queries, on one set of boxes whose weights
// are distinct powers of two: the total weight of a result names exactly the boxes that passed. Each case
// runs on all ten summary queries, so every template is held to the same filters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "stock_fixture.h"
#include "summary_runner.h"

namespace est03::stock::testing {
namespace {

// Pairs a box's name with the change made to a default Caixa before it is stored. Expectations
// name boxes only through this, and the box's place in caixas() fixes its weight and id.
struct CaixaNomeada {
    std::string nome;
    std::function<void(Caixa&)> ajuste;
};

// Order matters: entry i gets weight 2^i and id i+1. Reordering or adding entries shifts every
// weight and id, but expected name sets still hold because they are decoded through this same
// list. The 29 entries give weights up to 2^28, and every sum stays an exact integer in a double.
// Each lambda changes only the fields it names; every other field keeps the Caixa default.
const std::vector<CaixaNomeada>& caixas() {
    static const std::vector<CaixaNomeada> lista = {
        {"base", [](Caixa&) {}},
        {"cancelada", [](Caixa& c) { c.cancelado = 1; }},
        {"expedida", [](Caixa& c) { c.expedido = 1; }},
        {"tendal", [](Caixa& c) { c.classe = "CCO"; }},
        {"miudo",
         [](Caixa& c) {
             // A miúdo box changes material as well as class, and it is the only box the Miudos
             // kind keeps.
             c.classe = "MIU";
             c.material = 2;
         }},
        {"subproduto", [](Caixa& c) { c.classe = "SUB"; }},
        {"velha", [](Caixa& c) { c.diasProducao = 30; }},
        {"hoje", [](Caixa& c) { c.diasProducao = 0; }},
        {"linha2",
         [](Caixa& c) {
             // Line, product, code and description move together. That makes this the one box
             // picked by product code 102, line code 20 and product mix 7.
             c.linha = 2;
             c.produto = 2;
             c.codigoProduto = 102;
             c.descricao = "ACEM";
         }},
        {"sif200", [](Caixa& c) { c.sif = 200; }},
        {"bloqueada", [](Caixa& c) { c.bloqueado = 1; }},
        {"empresa2", [](Caixa& c) { c.almoxarifado = 2; }},
        {"contrato", [](Caixa& c) { c.ordemVenda = 500; }},
        {"sem_camara", [](Caixa& c) { c.camara.reset(); }},
        {"camara2", [](Caixa& c) { c.camara = 20; }},
        {"embalada_ontem", [](Caixa& c) { c.diasEtiqueta = 1; }},
        {"transferida", [](Caixa& c) { c.especie = "TRF"; }},
        {"congelada", [](Caixa& c) { c.tipoConservacao = 2; }},
        {"g_liberada",
         [](Caixa& c) {
             // A G box with class CCO and the default entry release is kept by default and by the
             // Tendal kind. Its not-released and shipped variants below are not.
             c.tipo = "G";
             c.classe = "CCO";
         }},
        {"g_nao_liberada",
         [](Caixa& c) {
             c.tipo = "G";
             c.classe = "CCO";
             // Without entry release it drops out of the defaults, but base-date mode still lists
             // it.
             c.liberadoEntrada = 0;
         }},
        {"g_saida_liberada",
         [](Caixa& c) {
             c.tipo = "G";
             c.classe = "CCO";
             // Exit release also keeps it out of the defaults, and base-date mode still lists it.
             c.liberadoSaida = 1;
         }},
        {"g_velha",
         [](Caixa& c) {
             c.tipo = "G";
             c.classe = "CCO";
             c.diasProducao = 30;
         }},
        {"g_saiu_antes",
         [](Caixa& c) {
             c.tipo = "G";
             c.classe = "CCO";
             c.expedido = 1;
             // It left three days ago, before the base date of two days ago at noon, so base-date
             // mode drops it.
             c.diasSaida = 3;
         }},
        {"g_saiu_depois",
         [](Caixa& c) {
             c.tipo = "G";
             c.classe = "CCO";
             c.expedido = 1;
             // It left one day ago, after the base date, so base-date mode still counts it as in
             // stock.
             c.diasSaida = 1;
         }},
        // Moments with a time of day: a period takes in every moment of its days, the age counts days.
        {"embalada_ontem_noite",
         [](Caixa& c) {
             c.diasEtiqueta = 1;
             // Times of day are fractions of a day; this one falls just short of midnight, so a
             // one-day period must reach the end of the day.
             c.horaEtiqueta = 23.99 / 24;
         }},
        {"embalada_anteontem_noite",
         [](Caixa& c) {
             // It was packed the evening before yesterday: in the two-day packing period, but not
             // the one-day period of yesterday.
             c.diasEtiqueta = 2;
             c.horaEtiqueta = 23.99 / 24;
         }},
        {"embalada_hoje", [](Caixa& c) { c.diasEtiqueta = 0; }},
        {"velha_noite",
         [](Caixa& c) {
             c.diasProducao = 30;
             // It was produced at 22:00 thirty days ago and still has age 30, because age counts
             // calendar days and not hours.
             c.horaProducao = 22.0 / 24;
         }},
        {"g_hoje_10h",
         [](Caixa& c) {
             c.tipo = "G";
             c.classe = "CCO";
             c.diasProducao = 0;
             // It was produced at 10:00 today, so "days 0 to 0" must keep it even though a full
             // day has not passed.
             c.horaProducao = 10.0 / 24;
         }},
    };
    return lista;
}

// Gives the weight 2^index with ldexp; "tendal", at index 3, weighs 8. An unknown name throws
// instead of returning a weight, so a misspelt expectation fails the test.
double pesoDe(const std::string& nome) {
    const auto& l = caixas();
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i].nome == nome)
            return std::ldexp(1.0, int(i));
    throw std::logic_error("unknown box " + nome);
}

// Decodes a total weight back into names: bit i of the sum is floor(peso / 2^i) mod 2. For
// example, 11 = 1 + 2 + 8 names base, cancelada and tendal. A box counted twice would carry into
// the next bit and name the wrong box; the CAIXAS check in the test catches that case.
std::set<std::string> nomesDoPeso(double peso) {
    std::set<std::string> nomes;
    const auto& l = caixas();
    for (std::size_t i = 0; i < l.size(); ++i)
        if (std::fmod(std::floor(peso / std::ldexp(1.0, int(i))), 2.0) == 1.0)
            nomes.insert(l[i].nome);
    return nomes;
}

// The base date of the base-date cases: two days ago at noon.
const double kDataBase = diasAtras(2) + 0.5;

class SummaryConditions : public ::testing::Test {
protected:
    // Every test starts from the same 29 stored boxes.
    void SetUp() override {
        const auto& l = caixas();
        for (std::size_t i = 0; i < l.size(); ++i) {
            Caixa c;
            // The id is position plus one, and the base-date rows below find boxes by that rule.
            c.id = long(i) + 1;
            c.peso = pesoDe(l[i].nome);
            // The weight is set before the adjustment, and no adjustment touches peso, so the
            // weight encoding holds for every box.
            l[i].ajuste(c);
            db.inserir(c);
        }
        // The stock as it stood at the base date: three boxes, two of which have left since.
        for (const char* nome : {"base", "cancelada", "expedida"})
            for (std::size_t i = 0; i < l.size(); ++i)
                if (l[i].nome == nome)
                    db.inserirDataBase(long(i) + 1, kDataBase);
    }
    // Each test gets its own fixture, so one test's rows never reach another.
    StockFixture db;
};

// Every box without the G type, except the cancelled and shipped ones. The "only Desossa" case
// starts from this set, so G boxes never pass that kind.
const std::set<std::string> kEValidas = {"base",
                                         "tendal",
                                         "miudo",
                                         "subproduto",
                                         "velha",
                                         "hoje",
                                         "linha2",
                                         "sif200",
                                         "bloqueada",
                                         "empresa2",
                                         "contrato",
                                         "sem_camara",
                                         "camara2",
                                         "embalada_ontem",
                                         "transferida",
                                         "congelada",
                                         "embalada_ontem_noite",
                                         "embalada_anteontem_noite",
                                         "embalada_hoje",
                                         "velha_noite"};

// The defaults add only the released G boxes still in stock. g_nao_liberada, g_saida_liberada and
// both shipped G boxes stay out.
std::set<std::string> padrao() {
    std::set<std::string> s = kEValidas;
    s.insert({"g_liberada", "g_velha", "g_hoje_10h"});
    return s;
}
// Works on a copy taken by value. Names not in the set are ignored, because erase of a missing key
// does nothing.
std::set<std::string> sem(std::set<std::string> s, const std::set<std::string>& fora) {
    for (const auto& f : fora)
        s.erase(f);
    return s;
}

// One filter change applied to a default TFiltroEstoque, with the exact set of box names it must
// keep.
struct Caso {
    const char* nome;
    std::function<void(TFiltroEstoque&)> filtro;
    std::set<std::string> esperadas;
};

// Sets all four kind flags at once, so no case leaves one kind at its default.
void tipos(TFiltroEstoque& f, bool tendal, bool desossa, bool miudos, bool sub) {
    f.Tendal = tendal;
    f.Desossa = desossa;
    f.Miudos = miudos;
    f.SubProduto = sub;
}

const std::vector<Caso>& casos() {
    static const std::vector<Caso> lista = {
        {"defaults", [](TFiltroEstoque&) {}, padrao()},
        {"only Desossa", [](TFiltroEstoque& f) { tipos(f, false, true, false, false); },
         sem(kEValidas, {"tendal", "miudo", "subproduto"})},
        {"only Tendal: CCO boxes and released hanging items",
         [](TFiltroEstoque& f) { tipos(f, true, false, false, false); },
         {"tendal", "g_liberada", "g_velha", "g_hoje_10h"}},
        {"only Miudos", [](TFiltroEstoque& f) { tipos(f, false, false, true, false); }, {"miudo"}},
        {"only SubProduto", [](TFiltroEstoque& f) { tipos(f, false, false, false, true); }, {"subproduto"}},
        {"no kind at all", [](TFiltroEstoque& f) { tipos(f, false, false, false, false); }, {}},
        {"days 0 to 0 keeps today's production, hanging items produced this morning too",
         [](TFiltroEstoque& f) { f.DiasEstoqueFim = "0"; },
         {"hoje", "g_hoje_10h"}},
        {"days 5 to 5, both bounds inclusive",
         [](TFiltroEstoque& f) {
             // Every box whose production day is unchanged passes. Their default age is five days,
             // and both bounds include it.
             f.DiasEstoqueIni = "5";
             f.DiasEstoqueFim = "5";
         },
         sem(padrao(), {"velha", "hoje", "g_velha", "velha_noite", "g_hoje_10h"})},
        {"days 30 to 30 in both branches",
         [](TFiltroEstoque& f) {
             // velha_noite, at 22:00, still counts as 30 days old, so the age ignores the hour in
             // both the E and G branches.
             f.DiasEstoqueIni = "30";
             f.DiasEstoqueFim = "30";
         },
         {"velha", "g_velha", "velha_noite"}},
        {"product code", [](TFiltroEstoque& f) { f.CodigoProduto = "102"; }, {"linha2"}},
        {"blocked production not listed", [](TFiltroEstoque& f) { f.ProducaoBloqueada = 1; },
         sem(padrao(), {"bloqueada"})},
        {"only blocked production", [](TFiltroEstoque& f) { f.ProducaoBloqueada = 2; }, {"bloqueada"}},
        {"company 2", [](TFiltroEstoque& f) { f.CodigoEmpresa = "2"; }, {"empresa2"}},
        {"company 1", [](TFiltroEstoque& f) { f.CodigoEmpresa = "1"; }, sem(padrao(), {"empresa2"})},
        {"product line by code", [](TFiltroEstoque& f) { f.CodigoLinha = "20"; }, {"linha2"}},
        {"contract 500", [](TFiltroEstoque& f) { f.Contrato = "500"; }, {"contrato"}},
        {"contract -1: boxes without contract", [](TFiltroEstoque& f) { f.Contrato = "-1"; },
         sem(padrao(), {"contrato"})},
        {"contract -2 restricts nothing", [](TFiltroEstoque& f) { f.Contrato = "-2"; }, padrao()},
        {"chamber code 2", [](TFiltroEstoque& f) { f.CodigoCamara = "2"; }, {"camara2"}},
        {"chamber -1: boxes in no chamber", [](TFiltroEstoque& f) { f.CodigoCamara = "-1"; }, {"sem_camara"}},
        {"chamber -2 restricts nothing", [](TFiltroEstoque& f) { f.CodigoCamara = "-2"; }, padrao()},
        {"production period of one day takes in its evening",
         [](TFiltroEstoque& f) {
             // The period is a single day, and the 22:00 box is inside it, so the end bound covers
             // the whole day.
             f.UsaPeriodoProducao = true;
             f.DataInicial = diasAtras(30);
             f.DataFinal = diasAtras(30);
         },
         {"velha", "g_velha", "velha_noite"}},
        {"production dates without the check box restrict nothing",
         [](TFiltroEstoque& f) {
             // Dates alone change nothing; UsaPeriodoProducao decides whether the period applies.
             f.DataInicial = diasAtras(30);
             f.DataFinal = diasAtras(30);
         },
         padrao()},
        {"packing period of one day: every moment of that day, none of the next",
         [](TFiltroEstoque& f) {
             // Both of yesterday's boxes pass. The one packed at 23:59 the day before and the one
             // packed today fall outside.
             f.UsaPeriodoEmbalagem = true;
             f.DataEmbalagemInicio = diasAtras(1);
             f.DataEmbalagemFim = diasAtras(1);
         },
         {"embalada_ontem", "embalada_ontem_noite"}},
        {"packing period of two days",
         [](TFiltroEstoque& f) {
             f.UsaPeriodoEmbalagem = true;
             f.DataEmbalagemInicio = diasAtras(2);
             f.DataEmbalagemFim = diasAtras(1);
         },
         {"embalada_ontem", "embalada_ontem_noite", "embalada_anteontem_noite"}},
        {"warehouse 2", [](TFiltroEstoque& f) { f.CodigoAlmoxarifado = "2"; }, {"empresa2"}},
        {"movement kinds", [](TFiltroEstoque& f) { f.LinhasEspecieMovimento = {"TRF"}; }, {"transferida"}},
        {"product mix",
         [](TFiltroEstoque& f) {
             // The mix applies only with UsaMixProduto set, and mix 7 keeps only the product-2
             // box.
             f.UsaMixProduto = true;
             f.IdProdutoMix = "7";
         },
         {"linha2"}},
        {"conservation type 2", [](TFiltroEstoque& f) { f.IdTipoConservacao = "2"; }, {"congelada"}},
        {"only chambers available for sale", [](TFiltroEstoque& f) { f.SomenteDisponivelVenda = true; },
         sem(padrao(), {"camara2"})},
        {"SIF codes",
         [](TFiltroEstoque& f) {
             // The blank entry adds no code, so only SIF 200 passes.
             f.LinhasSIF = {"200", ""};
         },
         {"sif200"}},
        {"SIF memo without one valid code lists nothing",
         [](TFiltroEstoque& f) { f.LinhasSIF = {"abc"}; },
         {}},
        {"base-date mode",
         [](TFiltroEstoque& f) {
             // The three boxes stored for the base date come back even though two were cancelled
             // or shipped since. The G boxes are judged by their own dates: all but the one that
             // left before the base date and the one produced today.
             f.UsaDataBase = true;
             f.DataBase = kDataBase;
         },
         {"base", "cancelada", "expedida", "g_liberada", "g_nao_liberada", "g_saida_liberada", "g_velha",
          "g_saiu_depois"}},
        {"base-date mode without a date keeps no hanging item",
         [](TFiltroEstoque& f) { f.UsaDataBase = true; },
         {"base", "cancelada", "expedida"}},
    };
    return lista;
}

// The fixture is shared across all query and case pairs, while each case starts from a fresh
// TFiltroEstoque, so no filter change leaks into the next case.
TEST_F(SummaryConditions, EachFilterKeepsExactlyItsBoxesInEverySummaryQuery) {
    for (const ConsultaResumo& consulta : consultasResumo()) {
        for (const Caso& caso : casos()) {
            SCOPED_TRACE(std::string(consulta.nome) + ": " + caso.nome);
            TFiltroEstoque filtro;
            caso.filtro(filtro);
            std::vector<Linha> linhas;
            // A throw ends the whole test at that pair; SCOPED_TRACE names the query and the case.
            ASSERT_NO_THROW(linhas = executarResumo(consulta, filtro));
            const double caixasEsperadas = double(caso.esperadas.size());
            // The decoded weight must equal the expected names exactly. Any extra, missing or
            // doubled box changes the sum.
            EXPECT_EQ(nomesDoPeso(soma(linhas, "PESO")), caso.esperadas);
            // The box count must equal the number of names, which catches a box counted twice even
            // when the weights still decode.
            EXPECT_EQ(soma(linhas, "CAIXAS"), caixasEsperadas);
        }
    }
}

} // namespace
} // namespace est03::stock::testing
