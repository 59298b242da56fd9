// The checks of the stock report run: each ends the run with its message, icon and focus, before any
// output; what earlier steps wrote back stays.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "data/db_routines.h"
#include "platform/sql/value.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "stock_fixture.h"
#include "test_run_support.h"

namespace est03::stock {
namespace {

using testing::Caixa;
using testing::diasAtras;
using testing::InteracaoGravada;
using testing::SaidaGravada;
using testing::StockFixture;

// One check case: `prepara` edits a default filter so that this check fails. `icone` and `texto`
// give the single message expected. `foco` names the second focus request, which follows the first
// one to "edtEspecieMovimento" that every case expects.
struct CasoVerificacao {
    const char* nome;
    std::function<void(TFiltroEstoque&)> prepara;
    MessageIcon icone;
    const char* texto;
    const char* foco; // nullptr: no focus request beyond the first one
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const CasoVerificacao& c, std::ostream* os) {
    *os << c.nome;
}

class RunChecks : public ::testing::TestWithParam<CasoVerificacao> {};

// Every case must end with Interrompido and no call to the output. It must raise exactly one
// message, and its focus requests must open with "edtEspecieMovimento". There is then either a
// second request equal to `foco`, or none.
TEST_P(RunChecks, EndsWithItsMessageAndNoOutput) {
    StockFixture fx;
    // One box is stored so the data isn't empty, and the stop can come only from the check under
    // test.
    fx.inserir(Caixa{.id = 1});
    TFiltroEstoque filtro;
    GetParam().prepara(filtro);
    TEstadoExecucao estado;
    // Built after `prepara` has changed the filter, so the run sees the prepared values.
    ConsultasEstoque consultas(filtro, estado, &fx.database());
    InteracaoGravada ui;
    SaidaGravada saida;

    // Zero output calls alongside Interrompido show that the check fired before anything was
    // printed.
    EXPECT_EQ(executarRelatorioEstoque(filtro, estado, consultas, ui, saida), FimExecucao::Interrompido);
    EXPECT_EQ(saida.chamadas, 0);
    ASSERT_EQ(ui.mensagens.size(), 1u);
    EXPECT_EQ(ui.mensagens[0].icone, GetParam().icone);
    EXPECT_EQ(ui.mensagens[0].texto, GetParam().texto);
    // The first focus request goes to "edtEspecieMovimento" even in cases whose `foco` is null.
    ASSERT_FALSE(ui.focos.empty());
    EXPECT_EQ(ui.focos.front(), "edtEspecieMovimento");
    if (GetParam().foco) {
        ASSERT_EQ(ui.focos.size(), 2u);
        EXPECT_EQ(ui.focos.back(), GetParam().foco);
    } else {
        EXPECT_EQ(ui.focos.size(), 1u);
    }
}

// Each entry sets only what its check needs, leaving every other filter field at its default.
const CasoVerificacao kCasos[] = {
    {"MixSemCodigo", [](TFiltroEstoque& f) { f.UsaMixProduto = true; }, MessageIcon::Warning,
     mensagens::kMixObrigatorio, nullptr},
    {"ClassificacaoAbateComDesossa", [](TFiltroEstoque& f) { f.Quebra = 11; }, MessageIcon::Warning,
     mensagens::kQuebraAbateSoTendal, nullptr},
    {"ClassificacaoAbateSemTendal",
     [](TFiltroEstoque& f) {
         // Clearing Tendal, Miudos and SubProduto for break 11 still gives the same warning as the
         // case above, where only the break is set.
         f.Quebra = 11;
         f.Tendal = false;
         f.Miudos = f.SubProduto = false;
     },
     MessageIcon::Warning, mensagens::kQuebraAbateSoTendal, nullptr},
    {"ProducaoInvertida",
     [](TFiltroEstoque& f) {
         // The start, 2 days back, is later than the end, 3 days back, so the period is refused
         // with an error and focus on DT_Inicial.
         f.UsaPeriodoProducao = true;
         f.DataInicial = diasAtras(2);
         f.DataFinal = diasAtras(3);
     },
     MessageIcon::Error, mensagens::kPeriodoProducaoInvalido, "DT_Inicial"},
    {"ProducaoSemDataFinal",
     [](TFiltroEstoque& f) {
         // With a start date but no final date set, the same production-period error is raised,
         // again focused on DT_Inicial.
         f.UsaPeriodoProducao = true;
         f.DataInicial = diasAtras(2);
     },
     MessageIcon::Error, mensagens::kPeriodoProducaoInvalido, "DT_Inicial"},
    {"EmbalagemInvertida",
     [](TFiltroEstoque& f) {
         // The packing start (1 day back) comes after its end (9 days back), so the error focuses
         // DT_EmbalagemInicio.
         f.UsaPeriodoEmbalagem = true;
         f.DataEmbalagemInicio = diasAtras(1);
         f.DataEmbalagemFim = diasAtras(9);
     },
     MessageIcon::Error, mensagens::kPeriodoEmbalagemInvalido, "DT_EmbalagemInicio"},
    {"DiasInicialVazio", [](TFiltroEstoque& f) { f.DiasEstoqueIni = "  "; }, MessageIcon::Warning,
     mensagens::kDiasInicialObrigatorio, "EdtDiasEstoqueIni"},
    {"DiasFinalVazio", [](TFiltroEstoque& f) { f.DiasEstoqueFim = ""; }, MessageIcon::Warning,
     mensagens::kDiasFinalObrigatorio, "EdtDiasEstoqueFim"},
    {"DiasFinalMenor",
     [](TFiltroEstoque& f) {
         // A final value of 5 below an initial value of 6 is refused. Equal values pass, as
         // EqualDaysPassAndTheReportIsShown shows.
         f.DiasEstoqueIni = "6";
         f.DiasEstoqueFim = "5";
     },
     MessageIcon::Warning, mensagens::kDiasFinalMenor, "EdtDiasEstoqueFim"},
    // The period rewrites the final days before the days are checked.
    {"PeriodoFuturoDeixaDiasNegativos",
     [](TFiltroEstoque& f) {
         // The period starts 3 days ahead, so its rewrite of the final days replaces the "9999"
         // written here with a negative count. The days check then finds the final days below the
         // initial ones.
         f.UsaPeriodoProducao = true;
         f.DataInicial = diasAtras(-3);
         f.DataFinal = diasAtras(-4);
         f.DiasEstoqueFim = "9999";
     },
     MessageIcon::Warning, mensagens::kDiasFinalMenor, "EdtDiasEstoqueFim"},
};

// Test names come from `nome`, so each case is listed by its name.
INSTANTIATE_TEST_SUITE_P(Verificacoes, RunChecks, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// Keeps the fixture, filter, state and recorders alive across runs. `executar` builds a new
// ConsultasEstoque on each call, so a test can change `filtro` between runs and then read what the
// run wrote back into `filtro` and `estado`.
struct Execucao {
    StockFixture fx;
    TFiltroEstoque filtro;
    TEstadoExecucao estado;
    InteracaoGravada ui;
    SaidaGravada saida;
    FimExecucao executar() {
        ConsultasEstoque consultas(filtro, estado, &fx.database());
        return executarRelatorioEstoque(filtro, estado, consultas, ui, saida);
    }
};

// Initial and final days of 5 and 5 pass the days check. The box with 5 production days prints as
// the single line of one output call.
TEST(RunSteps, EqualDaysPassAndTheReportIsShown) {
    Execucao e;
    e.fx.inserir(Caixa{.id = 1, .diasProducao = 5});
    e.filtro.DiasEstoqueIni = "5";
    e.filtro.DiasEstoqueFim = "5";
    EXPECT_EQ(e.executar(), FimExecucao::Emitido);
    EXPECT_TRUE(e.ui.mensagens.empty());
    EXPECT_EQ(e.saida.chamadas, 1);
    EXPECT_EQ(e.saida.linhas, 1);
}

// A period starting and ending today rewrites the final days to "0", and the box with 0 production
// days is printed.
TEST(RunSteps, ProductionPeriodFromTodayWritesZeroDaysBack) {
    Execucao e;
    e.fx.inserir(Caixa{.id = 1, .diasProducao = 0});
    e.filtro.UsaPeriodoProducao = true;
    e.filtro.DataInicial = diasAtras(0);
    e.filtro.DataFinal = diasAtras(0);
    EXPECT_EQ(e.executar(), FimExecucao::Emitido);
    EXPECT_EQ(e.filtro.DiasEstoqueFim, "0");
    EXPECT_EQ(e.saida.linhas, 1);
}

// Starting 12 days back and ending 1 day back gives "12": the count runs from the period's start,
// not its end. The result of the run isn't checked here.
TEST(RunSteps, ProductionPeriodWritesWholeDaysSinceItsStart) {
    Execucao e;
    e.filtro.UsaPeriodoProducao = true;
    e.filtro.DataInicial = diasAtras(12);
    e.filtro.DataFinal = diasAtras(1);
    e.executar();
    EXPECT_EQ(e.filtro.DiasEstoqueFim, "12");
}

// Break 17 lies past the last row of the decision table, which is 16. The run stops without
// showing any message and without output.
TEST(RunSteps, BreakOutOfRangeEndsWithoutMessageOrOutput) {
    Execucao e;
    e.filtro.Quebra = 17;
    EXPECT_EQ(e.executar(), FimExecucao::Interrompido);
    EXPECT_TRUE(e.ui.mensagens.empty());
    EXPECT_EQ(e.saida.chamadas, 0);
}

// Line code 77 matches no line in the fixture. The conversion error escapes `executar` rather than
// becoming a message, and nothing has been printed.
TEST(RunSteps, LineCodeWithoutLineThrowsTheConversionError) {
    Execucao e;
    e.filtro.CodigoLinha = "77";
    EXPECT_THROW(e.executar(), sql::ConversionError);
    EXPECT_EQ(e.saida.chamadas, 0);
}

// Of the SIF list, "12" is used, "" is skipped with no message, and "abc" raises one warning while
// the run goes on. Only "12" reaches the header, so one of the two boxes prints.
TEST(RunSteps, InvalidSifLineWarnsAndTheRunGoesOn) {
    Execucao e;
    e.fx.inserir(Caixa{.id = 1, .sif = 12});
    e.fx.inserir(Caixa{.id = 2, .sif = 13});
    e.filtro.LinhasSIF = {"12", "", "abc"};
    EXPECT_EQ(e.executar(), FimExecucao::Emitido);
    ASSERT_EQ(e.ui.mensagens.size(), 1u);
    EXPECT_EQ(e.ui.mensagens[0].texto, "Campo Inválido: abc");
    EXPECT_EQ(e.estado.cabecalhoSIF, "12");
    EXPECT_EQ(e.saida.linhas, 1);
}

// A label shipped without an exit date makes the base-date stock unreliable: the generation has run, the
// check then refuses the report.
TEST(RunSteps, BaseDateWithShippedLabelWithoutExitDateIsRefusedAfterGeneration) {
    // Box 1 is shipped without an exit date. Box 999 is given a base-date row beforehand, so the
    // count of zero afterwards shows the generation ran before the refusal.
    Execucao e;
    e.fx.inserir(Caixa{.id = 1, .expedido = 1});
    e.fx.inserir(Caixa{.id = 999});
    e.fx.inserirDataBase(999, 1);
    e.filtro.UsaDataBase = true;
    e.filtro.DataBase = diasAtras(1);
    e.filtro.CodigoAlmoxarifado = "1";
    EXPECT_EQ(e.executar(), FimExecucao::Interrompido);
    ASSERT_EQ(e.ui.mensagens.size(), 1u);
    EXPECT_EQ(e.ui.mensagens[0].icone, MessageIcon::Warning);
    EXPECT_EQ(e.ui.mensagens[0].texto, mensagens::kDataBaseNaoPermitida);
    EXPECT_EQ(e.saida.chamadas, 0);
    // The generation replaced what the table held before.
    EXPECT_EQ(e.fx.numero("SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA_DBASE WHERE ID = 999"), 0);
}

// The shipped box is in warehouse 2 while the filter asks for warehouse 1, so the run is emitted
// and the base-date filter flag is left at 1.
TEST(RunSteps, BaseDateLabelInAnotherWarehouseDoesNotStopTheRun) {
    Execucao e;
    e.fx.inserir(Caixa{.id = 1, .almoxarifado = 2, .expedido = 1});
    e.filtro.UsaDataBase = true;
    e.filtro.DataBase = diasAtras(1);
    e.filtro.CodigoAlmoxarifado = "1";
    EXPECT_EQ(e.executar(), FimExecucao::Emitido);
    EXPECT_EQ(e.estado.vUtilizaFiltroDataBase, 1);
}

// The same Execucao is used twice. A blank warehouse throws, then "0" runs and is left as "0", not
// rewritten.
TEST(RunSteps, BaseDateReadsTheWarehouseAsAWholeNumber) {
    Execucao e;
    e.filtro.UsaDataBase = true;
    e.filtro.DataBase = diasAtras(1);
    e.filtro.CodigoAlmoxarifado = " ";
    // The generation reads the warehouse as a whole number first, as the screen's field would be read.
    EXPECT_THROW(e.executar(), sql::ConversionError);

    e.filtro.CodigoAlmoxarifado = "0";
    EXPECT_EQ(e.executar(), FimExecucao::Emitido);
    EXPECT_EQ(e.filtro.CodigoAlmoxarifado, "0");
}

// Pins the fixed base-date texts. They form four lines of 85 characters each, with the parameter
// reference at position 62 of the third line, and the consistency query has size 9.
TEST(RunSteps, BaseDateTextsAreSentAsWritten) {
    const auto bloco = blocoGeracaoDataBase();
    ASSERT_EQ(bloco.size(), 4u);
    for (const auto& l : bloco)
        EXPECT_EQ(l.size(), 85u);
    EXPECT_EQ(bloco[2].find(":p_data_base);"), 62u);
    EXPECT_EQ(consultaConsistenciaDataBase().size(), 9u);
}

} // namespace
} // namespace est03::stock
