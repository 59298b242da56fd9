// The separation-lot and supplier breaks: boxes outside the joined records, the supplier label of
// received and returned boxes, and the ordering of the supplier break.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "box_list_runner.h"
#include "reports/stock/queries/registro_consultas.h"
#include "stock_fixture.h"

namespace est03::stock::testing {
namespace {

// Collects the "ID" column as whole numbers in a multiset, so the comparison ignores row order but
// still counts a box that is listed twice.
std::multiset<long> ids(const std::vector<Linha>& linhas) {
    std::multiset<long> r;
    for (double v : coluna(linhas, "ID"))
        r.insert(static_cast<long>(v));
    return r;
}

// The SQL text without its comments: what the engine actually executes.
std::string semComentarios(const std::string& sql) {
    std::string r;
    for (std::size_t i = 0; i < sql.size();) {
        if (sql.compare(i, 2, "/*") == 0) {
            const std::size_t fim = sql.find("*/", i + 2);
            i = fim == std::string::npos ? sql.size() : fim + 2;
        } else if (sql.compare(i, 2, "--") == 0) {
            const std::size_t fim = sql.find('\n', i);
            // Stops on the newline rather than past it, so the newline is copied and the tokens on
            // either side of the comment stay apart.
            i = fim == std::string::npos ? sql.size() : fim;
        } else if (sql[i] == '\'') {
            const std::size_t fim = sql.find('\'', i + 1);
            r += sql.substr(i, fim - i + 1);
            i = fim + 1;
        } else {
            r += sql[i++];
        }
    }
    return r;
}

// Box 2 reaches a pre-label whose separation lot is NULL, and box 3 has no automatic-production
// row at all. Neither joins to a separation lot, so break 13 must show a single master row listing
// only box 1.
TEST(LoteSeparacaoTest, BoxWithoutSeparationLotIsMissing) {
    StockFixture fx;
    fx.inserirLoteSeparacao();
    for (const char* s : {
             "INSERT INTO KARVO_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO,"
             " ID_LOTE_SEPARACAO) VALUES (2, 90, 1, NULL)",
             "INSERT INTO KARVO_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_LOTE_ENTRADA, "
             "ID_PRE_ETIQUETA) VALUES (1, 1, 1)",
             "INSERT INTO KARVO_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_LOTE_ENTRADA, "
             "ID_PRE_ETIQUETA) VALUES (2, 2, 2)",
         })
        fx.exec(s);
    for (long id : {1, 2, 3}) {
        Caixa c;
        c.id = id;
        // Box 1 has no chamber and boxes 2 and 3 are in chamber 10. The addressed list must stay
        // empty for both grouping settings below.
        c.camara = id == 1 ? std::optional<int>{} : std::optional<int>{10};
        fx.inserir(c);
    }

    // Grouping addressed boxes must not change the result: one master row with one box in each
    // pass.
    for (bool agrupar : {false, true}) {
        TFiltroEstoque f;
        f.Quebra = 13;
        f.TipoRelatorio = 0;
        f.AgruparEnderecadas = agrupar;
        const auto linhas = executarAnalitico(fx.database(), f);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_DOUBLE_EQ(linhas[0].mestre.at("CAIXAS").asDouble(), 1);
        EXPECT_FALSE(linhas[0].mestre.at("ETIQUETA_LOTE").asText().empty());
        EXPECT_EQ(ids(linhas[0].analitica), (std::multiset<long>{1}));
        EXPECT_TRUE(linhas[0].enderecada.empty());
    }
}

// Sets up one supplier entity (70) with a receiving whose item is 11, and a customer (code 3,
// entity 55) whose return report item 1 is tied to return-lot item 21. The six boxes then cover
// each way a box's origin can or cannot name a supplier.
class FornecedorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* s : {
                 "INSERT INTO KARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (70, 'FAZENDA BOA VISTA')",
                 "INSERT INTO KARVO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE,"
                 " DATA_RECEPCAO) VALUES (1, 1, 70, 0)",
                 "INSERT INTO KARVO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                 " SEQUENCIAL_PRODUTO) VALUES (11, 1, 1)",
                 "INSERT INTO KARVO_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL)"
                 " VALUES (3, 55, 'MERCADO CENTRAL')",
                 "INSERT INTO KARVO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA,"
                 " CODIGO_CLIENTE, DATA) VALUES (1, 1, 3, 0)",
                 "INSERT INTO KARVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
                 " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (1, 1, 1)",
                 "INSERT INTO KARVO_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, "
                 "ID_BOLETIM_OCORRENCIA_DEV_ITEM)"
                 " VALUES (21, 1)",
             })
            fx.exec(s);
        caixa(1, "PRD", "ID_ITEM_RECEPCAO_PRODUTO = 11");   // received from a supplier
        caixa(2, "DEV", "ID_ITEM_LOTE_DEVOLUCAO = 21");     // returned by a customer
        // Boxes 3 and 4 point at no existing return-lot item: NULL and 0 both match nothing.
        caixa(3, "DEV", "ID_ITEM_LOTE_DEVOLUCAO = NULL");   // returned, return item missing
        caixa(4, "DEV", "ID_ITEM_LOTE_DEVOLUCAO = 0");      // returned, return item missing
        caixa(5, "PRD", "ID_ITEM_RECEPCAO_PRODUTO = NULL"); // own production
        caixa(6, "DEV", "ID_ITEM_RECEPCAO_PRODUTO = 11");   // returned: the receiving does not count
    }

    // The UPDATE targets the LOTE_ENTRADA row whose id equals the box id, so it relies on inserir
    // keying the lot entry that way. The origin text is pasted verbatim into the SET clause.
    void caixa(long id, const std::string& especie, const std::string& origem) {
        Caixa c;
        c.id = id;
        c.especie = especie;
        fx.inserir(c);
        fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET " + origem +
                " WHERE ID_LOTE_ENTRADA = " + std::to_string(id));
    }

    StockFixture fx;
};

// The label is the entity code, two spaces, then the name. A returned box is labelled with the
// customer's entity (55), not a supplier. Each master row's CAIXAS must equal the length of its
// box list.
TEST_F(FornecedorTest, SupplierOfReceivedAndReturnedBoxes) {
    TFiltroEstoque f;
    f.Quebra = 16;
    f.TipoRelatorio = 0;
    std::map<std::string, std::multiset<long>> porFornecedor;
    for (const LinhaMestre& l : executarAnalitico(fx.database(), f)) {
        const std::multiset<long> a = ids(l.analitica);
        EXPECT_EQ(static_cast<double>(a.size()), l.mestre.at("CAIXAS").asDouble());
        // Rows without a supplier read as the empty text here, so boxes 3 to 6 gather under "".
        porFornecedor[l.mestre.at("FORNECEDOR").asText()].insert(a.begin(), a.end());
    }
    EXPECT_EQ(porFornecedor, (std::map<std::string, std::multiset<long>>{
                                 {"70  FAZENDA BOA VISTA", {1}},
                                 {"55  MERCADO CENTRAL", {2}},
                                 {"", {3, 4, 5, 6}},
                             }));
}

// One product and day: its suppliers in order, then the boxes without one.
TEST_F(FornecedorTest, BoxesWithoutSupplierComeAfterTheSuppliersOfTheirDay) {
    // 55 comes before 70 even though FAZENDA sorts before MERCADO, so the order follows the code
    // at the front of the label. The single row without a supplier comes last.
    TFiltroEstoque f;
    f.Quebra = 16;
    f.TipoRelatorio = 0;
    std::vector<std::string> fornecedores;
    for (const LinhaMestre& l : executarAnalitico(fx.database(), f))
        fornecedores.push_back(l.mestre.at("FORNECEDOR").isNull() ? "(none)"
                                                                  : l.mestre.at("FORNECEDOR").asText());
    EXPECT_EQ(fornecedores,
              (std::vector<std::string>{"55  MERCADO CENTRAL", "70  FAZENDA BOA VISTA", "(none)"}));
}

TEST_F(FornecedorTest, OrderingByCodeOnlyAlphabeticalHasNoOrderBy) {
    Caixa c;
    c.id = 7;
    c.linha = 2;
    c.produto = 2;
    c.codigoProduto = 9;
    c.diasProducao = 1;
    fx.inserir(c);
    c.id = 8;
    c.linha = 1;
    c.produto = 3;
    c.codigoProduto = 10;
    fx.inserir(c);

    TFiltroEstoque f;
    f.Quebra = 16;
    const auto linhas = executarAnalitico(fx.database(), f);
    std::vector<std::pair<long, long>> ordem;
    for (const LinhaMestre& l : linhas)
        ordem.emplace_back(l.mestre.at("CODIGO_LINHA").asInteger(),
                           l.mestre.at("CODIGO_PRODUTO").asInteger());
    EXPECT_TRUE(std::is_sorted(ordem.begin(), ordem.end()));
    EXPECT_EQ(ordem.back(), (std::pair<long, long>{20, 9}));

    TEstadoExecucao estado;
    // Ordering 0 must put an ORDER BY into the master statement, and ordering 1 must leave it out.
    for (int ordenacao : {0, 1}) {
        f.Ordenacao = ordenacao;
        ConsultasEstoque consultas(f, estado, &fx.database());
        sql::Query& q = consultas.mestre(16);
        // Runs the query's before-open handler by hand, so the statement text is read as it would
        // be at open, without executing it.
        q.beforeOpen(q);
        // Comments are stripped first, so an "ORDER BY" that appears only inside a comment does
        // not count.
        const bool temOrderBy = semComentarios(q.sql()).find("ORDER BY") != std::string::npos;
        EXPECT_EQ(temOrderBy, ordenacao == 0) << ordenacao;
    }
}

} // namespace
} // namespace est03::stock::testing
