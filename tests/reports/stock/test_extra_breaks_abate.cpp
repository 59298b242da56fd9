// The slaughter-classification and nomenclature breaks: which carcass half takes which record, and how
// unclassified labels are labelled and ordered.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "box_list_runner.h"
#include "detail/modelo_parametros.h"
#include "reports/stock/queries/registro_consultas.h"
#include "stock_fixture.h"

namespace est03::stock::testing {
namespace {

class AbateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows are inserted so that every id a row names already exists. Record 2 points at
        // weighing 2, whose quality has the blank description that box 3's list row shows.
        for (const char* s : {
                 "INSERT INTO KARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, "
                 "'PRIME')",
                 "INSERT INTO KARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (2, ' ')",
                 "INSERT INTO KARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_QUALIDADE_CARCACA) VALUES "
                 "(1, 1)",
                 "INSERT INTO KARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_QUALIDADE_CARCACA) VALUES "
                 "(2, 2)",
                 "INSERT INTO KARVO_PEC.LINHA_ABATE (ID_LINHA_ABATE, DESCRICAO) VALUES (1, 'LINHA A')",
                 "INSERT INTO KARVO_PEC.NOMENCLATURA_ABATE (ID_NOMENCLATURA_ABATE, CODIGO_NOMENCLATURA,"
                 " NOMENCLATURA, ID_LINHA_ABATE) VALUES (1, 9, 'DIANTEIRO', 1)",
                 "INSERT INTO KARVO_PEC.NOMENCLATURA_ABATE (ID_NOMENCLATURA_ABATE, CODIGO_NOMENCLATURA,"
                 " NOMENCLATURA, ID_LINHA_ABATE) VALUES (2, 10, 'TRASEIRO', 1)",
                 // Record 1 has a second nomenclature for half 2; record 2 has none.
                 "INSERT INTO KARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA_ABATE,"
                 " DATA_ABATE, ID_LINHA_ABATE, ID_CARCACA_PESAGEM, ID_NOMENCLATURA_ABATE, "
                 "ID_NOMENCLATURA_ABATE_B)"
                 " VALUES (1, 1, 1, 0, 1, 1, 1, 2)",
                 "INSERT INTO KARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA_ABATE,"
                 " DATA_ABATE, ID_LINHA_ABATE, ID_CARCACA_PESAGEM, ID_NOMENCLATURA_ABATE)"
                 " VALUES (2, 1, 2, 0, 1, 2, 1)",
                 "INSERT INTO KARVO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (3, 9, "
                 "'OVINOS')",
             })
            fx.exec(s);
    }

    // Inserts a CCO box whose product equals its line, with product code 100+line and weight
    // 100+id. Given a record, it adds a quartering row whose id and entry lot both equal the box
    // id. For example, carcaca(3, 2, nullopt) gives QUARTEIO (3, 3, 2, NULL).
    void carcaca(long id, std::optional<int> registro, std::optional<int> banda, int linha = 1) {
        Caixa c;
        c.id = id;
        c.classe = "CCO";
        c.linha = linha;
        c.produto = linha;
        c.codigoProduto = 100 + linha;
        c.peso = 100 + id;
        fx.inserir(c);
        // Without a record there is no quartering row, so the box reaches no slaughter record.
        if (registro)
            fx.exec("INSERT INTO KARVO_PCP.QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) "
                    "VALUES (" +
                    std::to_string(id) + ", " + std::to_string(id) + ", " + std::to_string(*registro) + ", " +
                    (banda ? std::to_string(*banda) : std::string("NULL")) + ")");
    }

    // Inserts a "G" box. Its quality and nomenclature are set directly on its own entry lot, which
    // has the same id as the box, rather than through a quartering row.
    void item(long id, int qualidade, int nomenclatura) {
        Caixa c;
        c.id = id;
        c.tipo = "G";
        c.classe = "CCO";
        c.peso = 100 + id;
        fx.inserir(c);
        fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET ID_QUALIDADE_CARCACA = " + std::to_string(qualidade) +
                ", ID_NOMENCLATURA_ABATE = " + std::to_string(nomenclatura) +
                " WHERE ID_LOTE_ENTRADA = " + std::to_string(id));
    }

    // Switches off Desossa, Miudos and SubProduto for the given break in listing 0. Every other
    // flag keeps its default.
    static TFiltroEstoque soTendal(int quebra) {
        TFiltroEstoque f;
        f.Quebra = quebra;
        f.TipoRelatorio = 0;
        f.Desossa = f.Miudos = f.SubProduto = false;
        return f;
    }

    // gtest builds a new fixture for each test, so each test starts from its own freshly seeded
    // database.
    StockFixture fx;
};

// Boxes are summed per master description, and every analytic row's box number is collected. The
// check is that labels 1, 2, 3 and 5 each appear exactly twice across the master rows, and box 4
// appears in no list.
TEST_F(AbateTest, EachHalfIsCountedOnceByItsBranch) {
    carcaca(1, 1, 1);                       // half 1: the record's line and class
    carcaca(2, 1, 2);                       // half 2
    carcaca(3, 2, std::nullopt);            // quartering without half: as half 1
    carcaca(4, std::nullopt, std::nullopt); // no quartering, no slaughter record: not classified
    item(5, 1, 1);

    const auto linhas = executarAnalitico(fx.database(), soTendal(11));
    std::map<std::string, double> caixas;
    std::multiset<long> listadas;
    for (const LinhaMestre& l : linhas) {
        // Several master rows can share a description, so their counts are added rather than
        // overwritten.
        caixas[l.mestre.at("DESCRICAO_LINHA").asText()] += l.mestre.at("CAIXAS").asDouble();
        for (const Linha& r : l.analitica) {
            listadas.insert(r.at("NUMERO_CAIXA").asInteger());
            // The list is keyed by product and line: each box carries its own class.
            const long caixa = r.at("NUMERO_CAIXA").asInteger();
            EXPECT_EQ(r.at("DESCRICAO_LINHA").asText(), caixa == 3 ? " " : "PRIME") << caixa;
        }
    }
    EXPECT_EQ(caixas, (std::map<std::string, double>{{"PRIME", 3}, {"Não Identificada", 1}}));
    // One master row per class, each listing the product's four classified labels.
    EXPECT_EQ(listadas, (std::multiset<long>{1, 1, 2, 2, 3, 3, 5, 5}));
}

TEST_F(AbateTest, AddressedListTakesTheChamberedLabels) {
    carcaca(1, 1, 1);
    carcaca(2, 1, 2);
    // Only box 2 loses its chamber. With AgruparEnderecadas on, box 1 goes to the addressed list
    // and box 2 to the analytic one, under a single master row.
    fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET ID_CAMARA = NULL WHERE ID_LOTE_ENTRADA = 2");
    TFiltroEstoque f = soTendal(11);
    f.AgruparEnderecadas = true;
    const auto linhas = executarAnalitico(fx.database(), f);
    ASSERT_EQ(linhas.size(), 1u);
    ASSERT_EQ(linhas[0].analitica.size(), 1u);
    ASSERT_EQ(linhas[0].enderecada.size(), 1u);
    EXPECT_EQ(linhas[0].analitica[0].at("NUMERO_CAIXA").asInteger(), 2);
    EXPECT_EQ(linhas[0].enderecada[0].at("NUMERO_CAIXA").asInteger(), 1);
}

TEST_F(AbateTest, NomenclatureOfEachHalf) {
    carcaca(1, 1, 1);                       // record's nomenclature: 9
    carcaca(2, 1, 2);                       // half 2 with a second nomenclature: 10
    carcaca(3, 2, 2);                       // half 2, record without second nomenclature: the first, 9
    carcaca(4, std::nullopt, std::nullopt); // no quartering: 0
    item(5, 1, 2);                          // hanging item with its own nomenclature: 10

    TFiltroEstoque f;
    // The filter keeps its defaults apart from break 12, so every kind is counted. Box 4, which
    // has no quartering, falls under code 0.
    f.Quebra = 12;
    std::map<long, double> caixas;
    std::map<long, std::string> nomes;
    for (const LinhaMestre& l : executarAnalitico(fx.database(), f)) {
        const long codigo = l.mestre.at("CODIGO_NOMENCLATURA").asInteger();
        caixas[codigo] += l.mestre.at("CAIXAS").asDouble();
        nomes[codigo] = l.mestre.at("NOMENCLATURA").asText();
    }
    // Expected totals: code 0 holds box 4, code 9 holds boxes 1 and 3, and code 10 holds box 2 and
    // item 5.
    EXPECT_EQ(caixas, (std::map<long, double>{{0, 1}, {9, 2}, {10, 2}}));
    EXPECT_EQ(nomes[0], "Não Identificada");
    EXPECT_EQ(nomes[9], "DIANTEIRO");
    EXPECT_EQ(nomes[10], "TRASEIRO");
}

TEST_F(AbateTest, CodeOrderingComparesNomenclatureAndLineAsPaddedCodes) {
    carcaca(1, 1, 2, 1); // nomenclature 10, line code 10
    carcaca(2, 1, 1, 1); // nomenclature 9, line code 10
    carcaca(3, 1, 1, 3); // nomenclature 9, line code 9
    TFiltroEstoque f;
    f.Quebra = 12;
    std::vector<std::pair<long, long>> ordem;
    for (const LinhaMestre& l : executarAnalitico(fx.database(), f))
        ordem.emplace_back(l.mestre.at("CODIGO_NOMENCLATURA").asInteger(),
                           l.mestre.at("CODIGO_LINHA").asInteger());
    EXPECT_EQ(ordem, (std::vector<std::pair<long, long>>{{9, 9}, {9, 10}, {10, 10}}));
}

TEST_F(AbateTest, NomenclatureListsReadDaysThatAreNoNumberAsTheWidestRange) {
    carcaca(1, 1, 1);
    TFiltroEstoque f;
    f.Quebra = 12;
    f.TipoRelatorio = 0;
    const auto linhas = executarAnalitico(fx.database(), f);
    ASSERT_EQ(linhas.size(), 1u);
    ASSERT_EQ(linhas[0].analitica.size(), 1u);

    // The master is already open; the list reads the days again when it reopens.
    TEstadoExecucao estado;
    // The queries are built from a copy with non-numeric days. The master is still bound from f,
    // so the only change is what the list reads when it reopens.
    TFiltroEstoque semNumero = f;
    semNumero.DiasEstoqueIni = "abc";
    semNumero.DiasEstoqueFim = "";
    ConsultasEstoque outra(semNumero, estado, &fx.database());
    sql::Query& mestre = outra.mestre(12);
    AtribuirParametrosMestre(mestre, 12, f, estado);
    mestre.open();
    ASSERT_FALSE(mestre.eof());
    // The list is opened after the master, so it reads the master's current row. One row back, as
    // with no day filter, shows that unreadable days widen the range instead of emptying the list.
    sql::Query* lista = outra.analitica(12);
    lista->open();
    EXPECT_EQ(lerTudo(*lista).size(), 1u);
}

TEST_F(AbateTest, SummaryKeepsTheEntryReleaseInBaseDateMode) {
    item(5, 1, 1);
    item(6, 1, 1);
    item(7, 1, 1);
    // Item 6 is made not released for entry.
    fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET LIBERADO_ENTRADA = 0 WHERE ID_LOTE_ENTRADA = 6");
    // Item 7 is released for exit today, one day after the base date.
    fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET LIBERADO_SAIDA = 1, DATA_MOVIMENTACAO_SAIDA = " +
            std::to_string(diasAtras(0)) + " WHERE ID_LOTE_ENTRADA = 7");
    TFiltroEstoque f = soTendal(11);
    f.TipoRelatorio = 1;
    f.UsaDataBase = true;
    f.DataBase = diasAtras(1);
    TEstadoExecucao estado;
    RecordingInteraction ui;
    // The state is prepared from the filter before the queries are built from that same filter and
    // state.
    prepararEstado(f, estado, ui);
    ConsultasEstoque consultas(f, estado, &fx.database());
    sql::Query& mestre = consultas.mestre(11);
    AtribuirParametrosMestre(mestre, 11, f, estado);
    mestre.open();
    // The run leaves the base-date flag of this master unbound: items not released for entry stay out,
    // and the items' exit release is never lifted.
    EXPECT_FALSE(mestre.param("FILTRA_DATA_BASE").bound);
    const std::vector<Linha> linhas = lerTudo(mestre);
    ASSERT_EQ(linhas.size(), 1u);
    // Only item 5 remains: item 6 is not released for entry, and item 7's exit release still keeps
    // it out even though it came after the base date.
    EXPECT_DOUBLE_EQ(linhas[0].at("CAIXAS").asDouble(), 1);
}

} // namespace
} // namespace est03::stock::testing
