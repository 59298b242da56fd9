// Every layout printed over a small plant: its title, column captions, group values and totals as the
// printed PDF shows them.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "stock_fixture.h"
#include "test_layouts_support.h"

namespace est03::stock::testing {
namespace {

// Four boxes: PICANHA (line SUINOS) once addressed in chamber 1 and once without a chamber; FRALDINHA
// (line BOVINOS) addressed in chambers 1 and 2.
class LayoutsRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        caixa(1, 1, 101, "PICANHA", 1, 10, 10.0, 1, 5);
        caixa(2, 1, 101, "PICANHA", 1, std::nullopt, 12.0, 2, 5);
        caixa(3, 2, 202, "FRALDINHA", 2, 10, 20.0, 3, 7);
        caixa(4, 2, 202, "FRALDINHA", 2, 20, 8.5, 4, 7);
    }

    void caixa(long id, int produto, long codigo, const char* descricao, int linha, std::optional<int> camara,
               double peso, double quantidade, int dias) {
        Caixa c;
        c.id = id;
        c.produto = produto;
        c.codigoProduto = codigo;
        c.descricao = descricao;
        c.linha = linha;
        c.material = produto;
        c.tipoConservacao = produto;
        c.camara = camara;
        c.peso = peso;
        c.quantidade = quantidade;
        c.diasProducao = dias;
        c.validade = diasAtras(dias) + 90;
        c.ordemVenda = 500;
        c.itemTabelaPcp = 900;
        fx.inserir(c);
    }

    StockFixture fx;
};

struct Caso {
    int quebra;
    const char* titulo;
    std::vector<const char*> textos; // captions and group values, each somewhere in the report
    int gruposComTudo = 0;           // groups that hold every box, whose footer repeats the summary
};

// The standard family's heading; every layout of it totals the fixture's 4 boxes and 50,500 kg in its
// summary, 38,500 kg of them addressed.
const std::vector<const char*> kGradePadrao = {"Não Endereçadas", "Endereçadas", "TOTAL",  "Produto",
                                               "Descrição",       "Cx",          "Kg",     "Média",
                                               "PICANHA",         "FRALDINHA",   "50,500", "38,500"};

// Product lines of the fixture when a layout keeps each product in one line: PICANHA 22,000 kg (12,000
// kg of them without a chamber), average 11; FRALDINHA 28,500 kg, average 14,25.
#define PRODUTOS_INTEIROS "22,000", "28,500", "12,000"

TEST_F(LayoutsRenderTest, EachBreakPrintsItsTitleCaptionsGroupsAndTotals) {
    const std::vector<Caso> casos = {
        {0,
         "Estoque Físico por Linha de Produto (Sintético)",
         {"Linha 10 SUINOS", "Linha 20 BOVINOS", "Pçs", PRODUTOS_INTEIROS, "11,00", "14,25"}},
        {1,
         "Estoque Físico por Contrato (Sintético)",
         {"Contrato", "Ordem venda 500", "Numero ref. REF-500", "Pçs", PRODUTOS_INTEIROS, "11,00", "14,25"},
         1},
        {2,
         "Estoque Físico por Data de Produção (Sintético)",
         {"Data Produção", "11/12/2026", "09/12/2026", "Pçs", PRODUTOS_INTEIROS, "11,0", "14,3"}},
        {3,
         "Estoque Físico por Data de Embalagem / Produção (Sintético)",
         {"Embalagem", "Produção", "11/12/2026 11/12/2026", PRODUTOS_INTEIROS, "11,0", "14,3"}},
        // By chamber a product splits: CAMARA UM holds 10 + 20 kg, CAMARA DOIS 8,5 kg, 12 kg in none.
        {5,
         "Estoque Físico por Câmara (Sintético)",
         {"Câmara C1 CAMARA UM", "Câmara C2 CAMARA DOIS", "30,000", "8,500", "12,000", "10,00", "20,00"}},
        {6,
         "Estoque Físico por Código de Rastreabilidade (Sintético)",
         {"Rastreabilidade", "Pc", "AB1234", PRODUTOS_INTEIROS, "11,0", "14,3"}},
        {9,
         "Estoque Físico por Família e Grupo (Sintético)",
         {"Família: 1 CARNES", "Grupo: 1 CORTES", "Família: 2 ACOUGUE", "Grupo: 2 MIUDEZAS",
          PRODUTOS_INTEIROS}},
        {10,
         "Estoque Físico por Tipo Conservação (Sintético)",
         {"Tipo Conservação: 1 RESFRIADO", "Tipo Conservação: 2 CONGELADO", "Emissão:", PRODUTOS_INTEIROS}},
        {15,
         "Estoque Físico por Almoxarifado (Sintético)",
         {"Almoxarifado CENTRAL", PRODUTOS_INTEIROS, "14,25"},
         1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.quebra);
        TFiltroEstoque f;
        f.Quebra = caso.quebra;
        const QString texto = compacto(imprimir(fx.database(), f).texto);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.titulo))) << texto.toStdString();
        std::vector<const char*> esperados = kGradePadrao;
        esperados.insert(esperados.end(), caso.textos.begin(), caso.textos.end());
        for (const char* t : esperados)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
        // The summary's total is printed once more than the groups that hold every box.
        EXPECT_EQ(texto.count(QStringLiteral("50,500")), 1 + caso.gruposComTudo);
        // The common page header and footer.
        for (const char* t :
             {"Empresa: (0) - Todas", "Linha: 0 - <Todas>", "Câmara: 0 - <Todas>", "Contrato: 0 - <Todos>",
              "Tipo Conservação: 0 - <Todos>", "Produto: 0 - <Todos>", "Dias Estoque", "0 à 9999",
              "SIF: <Todos>", "Espécie Movimento: <Todos>", "EST03",
              "Listar Somente Caixas em Câmaras Disponíveis para Venda",
              "Listar Caixas com produção \"Bloqueada\"", "TORVELIA Software", "Usuário:", "Página 1 de 1"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    }
}

TEST_F(LayoutsRenderTest, GroupFootersTotalTheirOwnGroup) {
    // Line layout: SUINOS holds PICANHA only (22,000 kg in its line's TOTAL and in the footer's TOTAL),
    // BOVINOS FRALDINHA only (28,500 kg, all addressed: twice in its line, twice in its footer).
    TFiltroEstoque f;
    const QString texto = compacto(imprimir(fx.database(), f).texto);
    const int suinos = texto.indexOf(QStringLiteral("Linha 10 SUINOS"));
    const int bovinos = texto.indexOf(QStringLiteral("Linha 20 BOVINOS"));
    ASSERT_GE(suinos, 0);
    ASSERT_GT(bovinos, suinos);
    const QString blocoSuinos = texto.mid(suinos, bovinos - suinos);
    EXPECT_EQ(blocoSuinos.count(QStringLiteral("22,000")), 2) << blocoSuinos.toStdString();
    EXPECT_FALSE(blocoSuinos.contains(QStringLiteral("28,500")));
    const QString blocoBovinos = texto.mid(bovinos);
    EXPECT_EQ(blocoBovinos.count(QStringLiteral("28,500")), 4) << blocoBovinos.toStdString();
}

TEST_F(LayoutsRenderTest, ProductLayoutPrintsProductGroupsWithTotals) {
    TFiltroEstoque f;
    f.Quebra = 4;
    const QString texto = compacto(imprimir(fx.database(), f).texto);
    for (const char* t : {"Estoque Físico por Produto e Data de Produção (Sintético)", "Qtde Caixas",
                          "Quilos", "Dt. Produção", "Dias Produção", "Dias Validade", "Total", "Total Geral",
                          "PICANHA", "FRALDINHA", "101", "202", "22,000", "28,500", "50,500", "11/12/2026"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

TEST_F(LayoutsRenderTest, ChamberAndAddressLayoutsPrintTheQueryTotalsAndCounts) {
    fx.exec("INSERT INTO KARVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, "
            "CODIGO_ALMOXARIFADO,"
            " BUSCA, DESCRICAO) VALUES (1, 10, 1, 1001, 'R01C02N3A04')");
    fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET ID_ENDERECO_ALMOXARIFADO = 1 WHERE ID_LOTE_ENTRADA IN (1, 3)");
    // Two boxes carry the same number: the analytic count counts boxes, not numbers.
    fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET NUMERO_CAIXA = 1 WHERE ID_LOTE_ENTRADA = 3");
    TFiltroEstoque f;
    f.Quebra = 14;
    f.EstruturaEndereco = false;
    f.TipoRelatorio = 1;
    const QString sintetico = compacto(imprimir(fx.database(), f).texto);
    for (const char* t : {"Estoque Físico por Câmara e Endereço (Sintético)", "SALDO ESTOQUE", "Câmara:",
                          "CAMARA UM", "Total Câmara:", "TOTAL:", "Endereço:", "(0) - Todas", "OPERADOR"})
        EXPECT_TRUE(sintetico.contains(QString::fromUtf8(t))) << t << "\n" << sintetico.toStdString();

    f.TipoRelatorio = 0;
    const QString analitico = compacto(imprimir(fx.database(), f).texto);
    for (const char* t : {"Estoque Físico por Câmara e Endereço (Analítico)", "Pallet", "Data Validade",
                          "Etiqueta", "R01C02N3A04", "Produto:", "Total Câmara:", "TOTAL: 4 10 50,500"})
        EXPECT_TRUE(analitico.contains(QString::fromUtf8(t))) << t << "\n" << analitico.toStdString();
}

} // namespace
} // namespace est03::stock::testing
