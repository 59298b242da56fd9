// Descriptions of the code fields for a run without the screen: the exit checks' lookups, their fixed
// texts for 0 and -1, and the unknown codes that stop the run.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "reports/stock/descricoes_filtro.h"
#include "stock_fixture.h"
#include "test_run_support.h"

namespace est03::stock {
namespace {

using testing::InteracaoGravada;
using testing::StockFixture;

// Known codes take the descriptions stored in the fixture. Chamber -1 and an unset product take
// fixed texts, and a successful fill raises no message.
TEST(Descricoes, CodesTakeTheirDescriptionsOrTheFixedTexts) {
    StockFixture fx;
    TFiltroEstoque f;
    f.CodigoEmpresa = "1";
    f.CodigoAlmoxarifado = "1";
    f.CodigoLinha = "10";
    f.CodigoCamara = "-1";
    f.Contrato = "500";
    f.IdTipoConservacao = "2";
    TEstadoExecucao estado;
    InteracaoGravada ui;
    ASSERT_TRUE(preencherDescricoes(f, estado, ui));
    EXPECT_TRUE(ui.mensagens.empty());
    EXPECT_EQ(f.DescricaoEmpresa, "FRIGORIFICO SUL LTDA");
    EXPECT_EQ(f.DescricaoAlmoxarifado, "CENTRAL");
    EXPECT_EQ(f.DescricaoLinha, "SUINOS");
    EXPECT_EQ(f.DescricaoCamara, "<Sem Câmara>");
    EXPECT_EQ(f.DescricaoContrato, "PEDIDO MERCADO CENTRAL");
    EXPECT_EQ(f.DescricaoTipoConservacao, "CONGELADO");
    EXPECT_EQ(f.DescricaoProduto, "<Todos>");
    // Outside the chamber-and-address break the address is "all".
    EXPECT_EQ(f.Endereco, "0");

    TFiltroEstoque todos;
    todos.CodigoEmpresa = "";
    // Contract -1 gives " <Sem Contrato>" with a leading space, unlike the other fixed texts.
    todos.Contrato = "-1";
    todos.CodigoCamara = "1";
    ASSERT_TRUE(preencherDescricoes(todos, estado, ui));
    EXPECT_EQ(todos.CodigoEmpresa, "0");
    EXPECT_EQ(todos.DescricaoEmpresa, "<Todas>");
    EXPECT_EQ(todos.DescricaoAlmoxarifado, "<Todos>");
    EXPECT_EQ(todos.DescricaoContrato, " <Sem Contrato>");
    EXPECT_EQ(todos.DescricaoCamara, "CAMARA UM");
}

// `prepara` sets a code the fixture can't resolve. `mensagem` is the single warning expected, and
// `foco` the only field focused.
struct CasoDesconhecido {
    const char* nome;
    std::function<void(TFiltroEstoque&)> prepara;
    const char* mensagem;
    const char* foco;
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const CasoDesconhecido& c, std::ostream* os) {
    *os << c.nome;
}

class UnknownCode : public ::testing::TestWithParam<CasoDesconhecido> {};

// A refused filter returns false with one warning and one focus request. Unlike the run checks, no
// focus goes to "edtEspecieMovimento" first.
TEST_P(UnknownCode, IsReportedAndTheFilterIsRefused) {
    StockFixture fx;
    TFiltroEstoque f;
    GetParam().prepara(f);
    TEstadoExecucao estado;
    InteracaoGravada ui;
    EXPECT_FALSE(preencherDescricoes(f, estado, ui));
    ASSERT_EQ(ui.mensagens.size(), 1u);
    EXPECT_EQ(ui.mensagens[0].icone, MessageIcon::Warning);
    EXPECT_EQ(ui.mensagens[0].texto, GetParam().mensagem);
    ASSERT_EQ(ui.focos.size(), 1u);
    EXPECT_EQ(ui.focos[0], GetParam().foco);
}

INSTANTIATE_TEST_SUITE_P(Casos, UnknownCode,
                         ::testing::Values(
                             // Warehouse 2 belongs to company 2.
                             CasoDesconhecido{"AlmoxarifadoDeOutraEmpresa",
                                              [](TFiltroEstoque& f) {
                                                  f.CodigoEmpresa = "1";
                                                  f.CodigoAlmoxarifado = "2";
                                              },
                                              mensagens::kAlmoxarifadoNaoLocalizado, "Edt_Almoxarifado"},
                             CasoDesconhecido{"Produto", [](TFiltroEstoque& f) { f.CodigoProduto = "999"; },
                                              mensagens::kProdutoNaoEncontrado, "EdtProduto"},
                             CasoDesconhecido{"Mix",
                                              [](TFiltroEstoque& f) {
                                                  f.UsaMixProduto = true;
                                                  f.IdProdutoMix = "8";
                                              },
                                              mensagens::kMixNaoEncontrado, "edtMixProduto"},
                             CasoDesconhecido{"Endereco",
                                              [](TFiltroEstoque& f) {
                                                  // Address 42 is looked up under break 14 with
                                                  // chamber 1 set, and no such address is found.
                                                  f.Quebra = 14;
                                                  f.CodigoCamara = "1";
                                                  f.Endereco = "42";
                                              },
                                              mensagens::kEnderecoInvalido, "Edt_Endereco"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// "--" isn't a whole number, so the conversion error escapes instead of becoming a message.
TEST(Descricoes, CodeThatIsNotANumberThrows) {
    StockFixture fx;
    TFiltroEstoque f;
    f.CodigoCamara = "--";
    TEstadoExecucao estado;
    InteracaoGravada ui;
    EXPECT_THROW(preencherDescricoes(f, estado, ui), sql::ConversionError);
}

} // namespace
} // namespace est03::stock
