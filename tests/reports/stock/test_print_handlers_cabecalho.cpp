// The page-header handler: filter summary, optional lines shown and hidden both ways, titles by break
// and report type, the blocked-production line, the product layout's columns and the chamber-and-address
// particulars, read from the printed PDF.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "reports/stock/layouts/cabecalho_estoque.h"
#include "stock_fixture.h"
#include "test_layouts_support.h"

namespace est03::stock::testing {
namespace {

class CabecalhoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Caixa c;
        c.id = 1;
        c.validade = diasAtras(5) + 60;
        fx.inserir(c);
    }

    QString texto(const TFiltroEstoque& f) { return compacto(imprimir(fx.database(), f).texto); }

    StockFixture fx;
};

bool contem(const QString& texto, const char* trecho) {
    return texto.contains(QString::fromUtf8(trecho));
}

// The company prints one way in every header: the master queries' P_EMPRESA form, which the
// chamber-and-address layouts (without that column) build the same way.
TEST(RotuloEmpresa, TheFormOfEveryHeader) {
    struct Caso {
        const char* codigo;
        const char* nome;
        const char* rotulo;
    };
    const Caso casos[] = {
        {"0", "<Todas>", "(0) - Todas "},
        {"1", "FRIGORIFICO SUL LTDA", "( 01) - FRIGORIFICO SUL LTDA"},
        {" 12 ", "CARNES NORTE SA", "( 12) - CARNES NORTE SA"},
        {"123", "FILIAL", "(###) - FILIAL"},
        {"-1", "X", "(-01) - X"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(rotuloEmpresa(c.codigo, c.nome), QString::fromUtf8(c.rotulo)) << c.codigo;
}

// The standard family's header prints P_EMPRESA as the server makes it; the chamber-and-address one
// prints the same text.
TEST_F(CabecalhoTest, TheCompanyReadsTheSameInTheStandardAndTheChamberAddressHeaders) {
    for (const char* codigo : {"0", "1"}) {
        SCOPED_TRACE(codigo);
        QStringList rotulos;
        for (int quebra : {0, 14}) {
            TFiltroEstoque f;
            f.Quebra = quebra;
            f.CodigoEmpresa = codigo;
            f.DescricaoEmpresa = std::string(codigo) == "0" ? "<Todas>" : "FRIGORIFICO SUL LTDA";
            f.CodigoAlmoxarifado = "0";
            const QString t = texto(f);
            static const QRegularExpression empresa(QStringLiteral("Empresa: (\\([^)]*\\) - \\S+)"));
            const QRegularExpressionMatch m = empresa.match(t);
            ASSERT_TRUE(m.hasMatch()) << t.toStdString();
            rotulos << m.captured(1);
        }
        EXPECT_EQ(rotulos[0], rotulos[1]);
    }
}

TEST_F(CabecalhoTest, TitleCarriesTheReportType) {
    struct Caso {
        int quebra;
        int tipo;
        const char* titulo;
    };
    for (const Caso& c : std::vector<Caso>{
             {0, 1, "Estoque Físico por Linha de Produto (Sintético)"},
             {0, 0, "Estoque Físico por Linha de Produto (Analítico)"},
             {4, 0, "Estoque Físico por Produto e Data de Produção (Analítico)"},
             {7, 1, "Estoque Físico Produto, Data Produção e Validade (Sintético)"},
             {8, 0, "Estoque Físico Produto, Data Produção e SIF (Analítico)"},
             {13, 1, "Lote Separação (Sintético)"},
             {16, 0, "Estoque Físico por Data de Produção e Fornecedor (Analítico)"},
         }) {
        SCOPED_TRACE(c.quebra);
        TFiltroEstoque f;
        f.Quebra = c.quebra;
        f.TipoRelatorio = c.tipo;
        const QString t = texto(f);
        EXPECT_TRUE(contem(t, c.titulo)) << t.toStdString();
        EXPECT_FALSE(contem(t, c.tipo == 0 ? "(Sintético)" : "(Analítico)"));
    }
}

// Which of the production period and the reference date hide the "Estoque em:" line, per layout kind.
TEST_F(CabecalhoTest, StockDateLineFollowsPeriodAndReferenceDatePerLayout) {
    struct Caso {
        int quebra;
        bool periodo;
        bool dataBase;
        bool estoqueEm;
    };
    const std::vector<Caso> casos = {
        {0, false, false, true},  {0, true, false, false},  {0, false, true, false},  {0, true, true, false},
        {9, false, false, true},  {9, true, false, false},  {9, false, true, true},   {9, true, true, false},
        {10, false, true, true},  {11, false, true, true},  {5, false, true, false},  {4, true, false, false},
        {3, false, false, true},  {3, true, false, true},   {3, false, true, false},  {3, true, true, false},
        {14, false, true, false}, {14, true, false, false}, {14, false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << "break " << c.quebra << " period " << c.periodo << " base " << c.dataBase);
        TFiltroEstoque f;
        f.Quebra = c.quebra;
        f.Tendal = c.quebra == 11;
        f.Desossa = f.Miudos = f.SubProduto = c.quebra != 11;
        f.UsaPeriodoProducao = c.periodo;
        f.DataInicial = diasAtras(30);
        f.DataFinal = diasAtras(0);
        f.UsaDataBase = c.dataBase;
        f.DataBase = diasAtras(2);
        const QString t = texto(f);
        EXPECT_EQ(contem(t, "Estoque em:"), c.estoqueEm) << t.toStdString();
        EXPECT_EQ(contem(t, "Produção: 16/11/2026 a 16/12/2026"), c.periodo) << t.toStdString();
        EXPECT_EQ(contem(t, "Data Base: 14/12/2026"), c.dataBase) << t.toStdString();
    }
}

TEST_F(CabecalhoTest, BlockedProductionLineByItem) {
    const char* listar = "Listar Caixas com produção \"Bloqueada\"";
    const char* somente = "Listar Caixas somente com produção \"Bloqueada\"";
    struct Caso {
        int item;
        bool listar;
        bool somente;
    };
    for (const Caso& c : std::vector<Caso>{{0, true, false}, {1, false, false}, {2, false, true}}) {
        SCOPED_TRACE(c.item);
        TFiltroEstoque f;
        f.ProducaoBloqueada = c.item;
        // Item 2 lists only blocked boxes: the fixture's box is not blocked, the header prints all the same.
        const QString t = texto(f);
        EXPECT_EQ(contem(t, listar), c.listar);
        EXPECT_EQ(contem(t, somente), c.somente);
    }
}

TEST_F(CabecalhoTest, FilterSummaryEchoesCodesDescriptionsAndLists) {
    TFiltroEstoque f;
    f.CodigoCamara = "1";
    f.DescricaoCamara = "CAMARA UM";
    f.Contrato = "500";
    f.DescricaoContrato = "PEDIDO MERCADO CENTRAL";
    f.CodigoAlmoxarifado = "1";
    f.DescricaoAlmoxarifado = "CENTRAL";
    f.LinhasSIF = {"100", "", " 200 "};
    f.UsaPeriodoEmbalagem = true;
    f.DataEmbalagemInicio = diasAtras(10);
    f.DataEmbalagemFim = diasAtras(1);
    f.DiasEstoqueIni = "2";
    f.DiasEstoqueFim = "40";
    f.UsaMixProduto = true;
    f.IdProdutoMix = "7";
    f.DescricaoMixProduto = "MIX CHURRASCO";
    const QString t = texto(f);
    for (const char* s :
         {"Linha: 0 - <Todas>", "1 - CAMARA UM", "500 - PEDIDO MERCADO CENTRAL", "1 - CENTRAL", "0 - <Todos>",
          "SIF: 100, 200", "<Todos>", "Embalagem: 06/12/2026 a 15/12/2026", "2 à 40",
          "Mix de Produto: 7 - MIX CHURRASCO"})
        EXPECT_TRUE(contem(t, s)) << s << "\n" << t.toStdString();

    // Off again: the lines that the previous report showed are hidden (every report starts from the file).
    TFiltroEstoque g;
    const QString u = texto(g);
    EXPECT_FALSE(contem(u, "Mix de Produto:"));
    EXPECT_FALSE(contem(u, "Embalagem:"));
    EXPECT_FALSE(contem(u, "Data Base:"));
    EXPECT_FALSE(contem(u, "Produção:"));
}

// The product layout shows the SIF or the validity column by break, and its columns do not overlap.
TEST_F(CabecalhoTest, ProductLayoutColumnsByBreak) {
    static const QRegularExpression sifColuna(QStringLiteral("\\bSIF\\b(?!:)"));
    struct Caso {
        int quebra;
        bool sif;
        bool validade;
    };
    for (const Caso& c : std::vector<Caso>{{4, false, false}, {7, false, true}, {8, true, false}}) {
        SCOPED_TRACE(c.quebra);
        TFiltroEstoque f;
        f.Quebra = c.quebra;
        const QString t = texto(f);
        EXPECT_EQ(t.contains(sifColuna), c.sif) << t.toStdString();
        EXPECT_EQ(contem(t, "Data Validade"), c.validade);
        EXPECT_TRUE(contem(t, "Dias Produção"));
        EXPECT_TRUE(contem(t, "Dias Validade"));
        // The shown column's value: SIF 100, or the validity date 09/02/2027.
        EXPECT_EQ(contem(t, "09/02/2027"), c.validade);
    }
}

TEST_F(CabecalhoTest, ChamberAndAddressHeaderCompanyAddressAndUser) {
    struct Caso {
        bool estrutura;
        const char* rua;
        const char* esperado;
    };
    for (const Caso& c : std::vector<Caso>{
             {true, "", "Endereço: Rua: <Todas> Coluna: 03 Nível: <Todos> Apto: <Todos>"},
             {true, "R1", "Endereço: Rua: R1 Coluna: 03 Nível: <Todos> Apto: <Todos>"},
             {false, "", "Endereço: 1001 - R01C02N3A04"},
         }) {
        SCOPED_TRACE(c.esperado);
        TFiltroEstoque f;
        f.Quebra = 14;
        f.CodigoEmpresa = "1";
        f.DescricaoEmpresa = "FRIGORIFICO SUL LTDA";
        f.EstruturaEndereco = c.estrutura;
        f.Rua = c.rua;
        f.Coluna = "03";
        f.Nivel = "  ";
        f.Endereco = "1001";
        f.DescricaoEndereco = "R01C02N3A04";
        const QString t = texto(f);
        EXPECT_TRUE(contem(t, c.esperado)) << t.toStdString();
        // The company in the form of every other layout's header (P_EMPRESA).
        EXPECT_TRUE(contem(t, "( 01) - FRIGORIFICO SUL LTDA")) << t.toStdString();
        EXPECT_TRUE(contem(t, "Usuário: OPERADOR")) << t.toStdString();
    }
}

// Supplier layout: the summary prints a product's code and description once over its date lines and
// prints both subtotal lines; the analytic listing repeats them and prints no subtotal.
TEST_F(CabecalhoTest, SupplierLayoutRepeatsAndSubtotalsByReportType) {
    Caixa segunda; // PICANHA again, two days older: a second date line of the same product
    segunda.id = 2;
    segunda.peso = 12;
    segunda.diasProducao = 7;
    fx.inserir(segunda);
    Caixa outra;
    outra.id = 3;
    outra.produto = 2;
    outra.codigoProduto = 202;
    outra.descricao = "FRALDINHA";
    outra.linha = 2;
    outra.peso = 20;
    fx.inserir(outra);
    struct Caso {
        int tipo;
        int picanha;  // how often the description prints
        int subtotal; // PICANHA's 22,000 kg: product and line subtotals
    };
    for (const Caso& c : std::vector<Caso>{{1, 1, 2}, {0, 2, 0}}) {
        SCOPED_TRACE(c.tipo);
        TFiltroEstoque f;
        f.Quebra = 16;
        f.TipoRelatorio = c.tipo;
        const QString t = texto(f);
        EXPECT_EQ(t.count(QStringLiteral("PICANHA")), c.picanha) << t.toStdString();
        EXPECT_EQ(t.count(QStringLiteral("22,000")), c.subtotal) << t.toStdString();
        EXPECT_EQ(t.count(QStringLiteral("42,000")), 1); // the summary in both
    }
}

TEST(TextoDataTest, DateFieldTexts) {
    EXPECT_EQ(textoData(std::nullopt), QString());
    EXPECT_EQ(textoData(diasAtras(0)), QStringLiteral("16/12/2026"));
    EXPECT_EQ(textoData(diasAtras(0) + 0.4375), QStringLiteral("16/12/2026 10:30"));
}

} // namespace
} // namespace est03::stock::testing
