// The analytic and addressed box lists, run the way the printed report runs them: one reopen per
// master row of the break.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <map>
#include <set>

#include "box_list_runner.h"
#include "stock_fixture.h"

namespace est03::stock::testing {
namespace {

// The boxes of a list in the order it gives them, and as a set.
std::vector<long> emOrdem(const std::vector<Linha>& linhas) {
    std::vector<long> r;
    for (double v : coluna(linhas, "ID"))
        r.push_back(static_cast<long>(v));
    return r;
}

std::multiset<long> ids(const std::vector<Linha>& linhas) {
    const std::vector<long> r = emOrdem(linhas);
    return {r.begin(), r.end()};
}

// Two products of two lines; boxes in chambers, boxes in none, a hanging item, and boxes that are not
// in stock. Conservation type, group and packing day are the same for all boxes of a product, so every
// break's master has exactly one row per box group.
class BoxListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fx.exec("INSERT INTO KARVO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, DATA_PRODUCAO) VALUES (90, "
                "1, 0)");
        fx.exec("INSERT INTO KARVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, CODIGO_EMPRESA,"
                " SEQUENCIAL_PRODUTO) VALUES (901, 90, 1, 2)");
        auto caixa = [this](long id, int produto, std::optional<int> camara, int dias,
                            std::optional<long> ordem = std::nullopt) {
            Caixa c;
            c.id = id;
            c.produto = produto;
            c.linha = produto;
            c.codigoProduto = produto == 1 ? 101 : 202;
            c.descricao = produto == 1 ? "PICANHA" : "FRALDINHA";
            c.camara = camara;
            c.diasProducao = dias;
            c.ordemVenda = ordem;
            c.peso = 10 + id;
            c.itemTabelaPcp = produto == 1 ? 900 : 901;
            return c;
        };
        // Inserted out of date order on purpose.
        for (const Caixa& c :
             {caixa(1, 1, 10, 9), caixa(2, 1, 10, 3, 500), caixa(3, 1, 20, 9), caixa(4, 1, std::nullopt, 1),
              caixa(5, 1, std::nullopt, 3, 500), caixa(6, 2, 20, 2), caixa(7, 2, std::nullopt, 2)})
            inserir(c);
        // Same product and day as box 1, another SIF number: the SIF break shows them on two rows.
        Caixa outroSif = caixa(11, 1, std::nullopt, 9);
        outroSif.sif = 200;
        inserir(outroSif);
        Caixa item = caixa(8, 1, std::nullopt, 3);
        item.tipo = "G";
        item.classe = "CCO";
        inserir(item);
        Caixa cancelada = caixa(9, 1, 10, 3);
        cancelada.cancelado = 1;
        inserir(cancelada);
        Caixa expedida = caixa(10, 2, std::nullopt, 2);
        expedida.expedido = 1;
        inserir(expedida);
    }

    void inserir(const Caixa& c) {
        fx.inserir(c);
        fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = 90 WHERE ID_LOTE_ENTRADA = " +
                std::to_string(c.id));
    }

    StockFixture fx;
    const std::multiset<long> emEstoque{1, 2, 3, 4, 5, 6, 7, 8, 11};
    const std::set<long> semCamara{4, 5, 7, 8, 11};
};

struct Quebra {
    int quebra;
    bool envolvida; // the list is wrapped and so ordered by production date
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const Quebra& c, std::ostream* os) {
    *os << "quebra " << c.quebra;
}

class EveryBreak : public BoxListFixture, public ::testing::WithParamInterface<Quebra> {};

TEST_P(EveryBreak, GroupingSplitsEachBoxIntoExactlyOneList) {
    for (bool agrupar : {false, true}) {
        SCOPED_TRACE(agrupar ? "grouping on" : "grouping off");
        TFiltroEstoque filtro;
        filtro.Quebra = GetParam().quebra;
        filtro.TipoRelatorio = 0;
        filtro.AgruparEnderecadas = agrupar;
        const std::vector<LinhaMestre> linhas = executarAnalitico(fx.database(), filtro);
        ASSERT_FALSE(linhas.empty());

        std::multiset<long> todas;
        for (const LinhaMestre& l : linhas) {
            const std::multiset<long> ana = ids(l.analitica);
            const std::multiset<long> end = ids(l.enderecada);
            todas.insert(ana.begin(), ana.end());
            todas.insert(end.begin(), end.end());
            // The chamber break has no addressed list: its analytic list keeps every box of the row.
            if (agrupar && filtro.Quebra != 5) {
                for (long id : ana)
                    EXPECT_TRUE(semCamara.count(id)) << "box " << id << " is in a chamber";
            }
            for (long id : end)
                EXPECT_FALSE(semCamara.count(id)) << "box " << id << " has no chamber";
            if (GetParam().envolvida) {
                const std::vector<double> datas = coluna(l.analitica, "DATA_PRODUCAO");
                EXPECT_TRUE(std::is_sorted(datas.begin(), datas.end()));
            }
        }
        EXPECT_EQ(todas, emEstoque);
    }
}

INSTANTIATE_TEST_SUITE_P(Breaks, EveryBreak,
                         ::testing::Values(Quebra{0, true}, Quebra{1, true}, Quebra{2, false},
                                           Quebra{3, false}, Quebra{4, false}, Quebra{5, true},
                                           Quebra{6, true}, Quebra{7, false}, Quebra{8, false},
                                           Quebra{9, true}, Quebra{10, true}, Quebra{15, true}),
                         [](const auto& info) { return "Quebra" + std::to_string(info.param.quebra); });

TEST_F(BoxListFixture, HangingItemsShareTheBoxColumnsAndNeedTendal) {
    TFiltroEstoque filtro;
    filtro.TipoRelatorio = 0;
    const auto com = executarAnalitico(fx.database(), filtro);
    bool achou = false;
    for (const LinhaMestre& l : com)
        for (const Linha& r : l.analitica)
            if (r.at("ID").asInteger() == 8) {
                achou = true;
                EXPECT_DOUBLE_EQ(r.at("PESO").asDouble(), 18);
                EXPECT_EQ(r.at("NUMERO_CAIXA").asInteger(), 8);
                EXPECT_DOUBLE_EQ(r.at("DATA_PRODUCAO").asDateTime(), diasAtras(3));
            }
    EXPECT_TRUE(achou);

    filtro.Tendal = false;
    for (const LinhaMestre& l : executarAnalitico(fx.database(), filtro))
        EXPECT_EQ(ids(l.analitica).count(8), 0u);
}

TEST_F(BoxListFixture, ContractRowWithoutOrderListsOnlyBoxesWithoutOrder) {
    TFiltroEstoque filtro;
    filtro.Quebra = 1;
    filtro.TipoRelatorio = 0;
    int linhasSemOrdem = 0;
    for (const LinhaMestre& l : executarAnalitico(fx.database(), filtro)) {
        if (l.mestre.at("SEQUENCIAL_PRODUTO").asInteger() != 1)
            continue;
        const sql::Value& ordem = l.mestre.at("ID_ORDEM_VENDA");
        if (ordem.isNull() || ordem.asDouble() == 0) {
            ++linhasSemOrdem;
            EXPECT_EQ(ids(l.analitica), (std::multiset<long>{1, 3, 4, 8, 11}));
        } else {
            EXPECT_EQ(ids(l.analitica), (std::multiset<long>{2, 5}));
        }
    }
    EXPECT_EQ(linhasSemOrdem, 1);
}

TEST_F(BoxListFixture, ListsApplyTheScreenFiltersLikeTheirMaster) {
    struct Caso {
        const char* nome;
        void (*ajuste)(TFiltroEstoque&);
        std::multiset<long> esperado;
    };
    const Caso casos[] = {
        {"chamber code 2 (chamber id 20)", [](TFiltroEstoque& f) { f.CodigoCamara = "2"; }, {3, 6}},
        {"boxes in no chamber", [](TFiltroEstoque& f) { f.CodigoCamara = "-1"; }, {4, 5, 7, 8, 11}},
        {"contract 500", [](TFiltroEstoque& f) { f.Contrato = "500"; }, {2, 5}},
        {"without contract", [](TFiltroEstoque& f) { f.Contrato = "-1"; }, {1, 3, 4, 6, 7, 8, 11}},
        {"days 2 to 3",
         [](TFiltroEstoque& f) {
             f.DiasEstoqueIni = "2";
             f.DiasEstoqueFim = "3";
         },
         {2, 5, 6, 7, 8}},
        {"line code 20", [](TFiltroEstoque& f) { f.CodigoLinha = "20"; }, {6, 7}},
        {"blocked only", [](TFiltroEstoque& f) { f.ProducaoBloqueada = 2; }, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (int quebra : {0, 2}) {
            TFiltroEstoque filtro;
            filtro.Quebra = quebra;
            filtro.TipoRelatorio = 0;
            caso.ajuste(filtro);
            std::multiset<long> todas;
            for (const LinhaMestre& l : executarAnalitico(fx.database(), filtro)) {
                const auto a = ids(l.analitica);
                todas.insert(a.begin(), a.end());
            }
            EXPECT_EQ(todas, caso.esperado) << "break " << quebra;
        }
    }
}

} // namespace
} // namespace est03::stock::testing

namespace est03::stock::testing {
namespace {

// Chamber 30's code (10) is chamber 10's id: a list that mixed up code and id would show the wrong
// chamber's boxes.
TEST(CamaraAnaTest, EachChamberRowListsItsOwnBoxes) {
    StockFixture fx;
    fx.exec("INSERT INTO KARVO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, "
            "CODIGO_ALMOXARIFADO)"
            " VALUES (30, 10, 'C3', 'CAMARA TRES', 1)");
    auto caixa = [&fx](long id, int produto, std::optional<int> camara) {
        Caixa c;
        c.id = id;
        c.produto = produto;
        c.codigoProduto = 100 + produto;
        c.camara = camara;
        fx.inserir(c);
    };
    caixa(1, 1, 10);
    caixa(2, 1, 30);
    caixa(3, 1, std::nullopt);
    caixa(4, 2, 10);
    caixa(5, 1, 10);

    struct Caso {
        const char* camara;
        std::map<std::string, std::multiset<long>> esperado; // "chamber id/product" -> boxes
    };
    const Caso casos[] = {
        {"0", {{"10/1", {1, 5}}, {"30/1", {2}}, {"/1", {3}}, {"10/2", {4}}}},
        {"-1", {{"/1", {3}}}},
        {"10", {{"30/1", {2}}}},
        {"1", {{"10/1", {1, 5}}, {"10/2", {4}}}},
    };
    for (const Caso& caso : casos) {
        for (bool agrupar : {false, true}) {
            SCOPED_TRACE(std::string("edCamara ") + caso.camara + (agrupar ? ", grouping on" : ""));
            TFiltroEstoque filtro;
            filtro.Quebra = 5;
            filtro.TipoRelatorio = 0;
            filtro.CodigoCamara = caso.camara;
            filtro.AgruparEnderecadas = agrupar;
            std::map<std::string, std::multiset<long>> listas;
            for (const LinhaMestre& l : executarAnalitico(fx.database(), filtro))
                listas[l.mestre.at("ID_CAMARA").asText() + "/" + l.mestre.at("SEQUENCIAL_PRODUTO").asText()] =
                    ids(l.analitica);
            EXPECT_EQ(listas, caso.esperado);
        }
    }
}

} // namespace
} // namespace est03::stock::testing

namespace est03::stock::testing {
namespace {

// Stock as it stood yesterday: a box shipped today was still there, a box produced today was not, and
// a hanging item that left today counts although it is released for exit now.
TEST(BaseDateListsTest, ListsReadTheStockAtTheBaseDate) {
    StockFixture fx;
    const double base = diasAtras(1);
    auto caixa = [&fx](long id, int dias, std::optional<int> camara) {
        Caixa c;
        c.id = id;
        c.diasProducao = dias;
        c.camara = camara;
        return c;
    };
    fx.inserir(caixa(1, 5, 10));
    Caixa expedida = caixa(2, 5, 10);
    expedida.expedido = 1;
    expedida.diasSaida = 0;
    fx.inserir(expedida);
    fx.inserir(caixa(3, 0, 10));
    Caixa item = caixa(4, 5, std::nullopt);
    item.tipo = "G";
    item.classe = "CCO";
    item.liberadoSaida = 1;
    item.diasSaida = 0;
    fx.inserir(item);
    fx.inserirDataBase(1, base);
    fx.inserirDataBase(2, base);

    for (int quebra : {0, 10}) {
        for (bool agrupar : {false, true}) {
            SCOPED_TRACE("break " + std::to_string(quebra) + (agrupar ? ", grouping on" : ""));
            TFiltroEstoque filtro;
            filtro.Quebra = quebra;
            filtro.TipoRelatorio = 0;
            filtro.AgruparEnderecadas = agrupar;
            filtro.UsaDataBase = true;
            filtro.DataBase = base;
            std::multiset<long> todas;
            for (const LinhaMestre& l : executarAnalitico(fx.database(), filtro)) {
                for (const auto* lista : {&l.analitica, &l.enderecada}) {
                    const auto a = ids(*lista);
                    todas.insert(a.begin(), a.end());
                }
            }
            EXPECT_EQ(todas, (std::multiset<long>{1, 2, 4}));
        }
    }
}

} // namespace
} // namespace est03::stock::testing

namespace est03::stock::testing {
namespace {

// The lists of one product and production day (breaks by day, packing day, product, validity, SIF,
// separation lot and supplier) print the boxes before the hanging items, each in the order they were
// labelled, whatever order the database keeps them in: here the labels went into the table in neither
// order, so a list that took the plan's order would show it.
TEST(OneDayListsTest, BoxesComeBeforeHangingItemsEachInLabellingOrder) {
    StockFixture fx;
    fx.inserirLoteSeparacao();
    struct Etiqueta {
        long id;
        const char* tipo;
        std::optional<int> camara;
    };
    const Etiqueta etiquetas[] = {{25, "E", 10},          {20, "G", std::nullopt}, {23, "E", std::nullopt},
                                  {22, "G", 10},          {21, "E", 10},           {27, "E", std::nullopt},
                                  {24, "E", std::nullopt}};
    for (const Etiqueta& e : etiquetas) {
        Caixa c;
        c.id = e.id;
        c.tipo = e.tipo;
        c.classe = std::string(e.tipo) == "G" ? "CCO" : "CSO";
        c.camara = e.camara;
        fx.inserir(c);
        fx.exec("INSERT INTO KARVO_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_LOTE_ENTRADA, "
                "ID_PRE_ETIQUETA) VALUES (" +
                std::to_string(e.id) + ", " + std::to_string(e.id) + ", 1)");
    }
    const std::vector<long> todas{21, 23, 24, 25, 27, 20, 22};
    const std::vector<long> semCamara{23, 24, 27, 20};
    const std::vector<long> enderecadas{21, 25, 22};

    for (int quebra : {2, 3, 4, 7, 8, 13, 16}) {
        for (bool agrupar : {false, true}) {
            SCOPED_TRACE("break " + std::to_string(quebra) + (agrupar ? ", grouping on" : ""));
            TFiltroEstoque filtro;
            filtro.Quebra = quebra;
            filtro.TipoRelatorio = 0;
            filtro.AgruparEnderecadas = agrupar;
            const std::vector<LinhaMestre> linhas = executarAnalitico(fx.database(), filtro);
            ASSERT_FALSE(linhas.empty());
            for (const LinhaMestre& l : linhas) {
                EXPECT_EQ(emOrdem(l.analitica), agrupar ? semCamara : todas);
                EXPECT_EQ(emOrdem(l.enderecada), agrupar ? enderecadas : std::vector<long>{});
            }
        }
    }
}

} // namespace
} // namespace est03::stock::testing
