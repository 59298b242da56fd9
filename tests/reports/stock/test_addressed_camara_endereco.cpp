// The chamber-and-address break: both report types, the window totals, the ordering and the address
// search through the chamber's address layout.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "box_list_runner.h"
#include "reports/stock/queries/registro_consultas.h"
#include "stock_fixture.h"

namespace est03::stock::testing {
namespace {

// Every test runs break 14 over the boxes made in SetUp; weights and quantities are multiples of
// the box id, so each total shows which boxes it holds.
class CamaraEnderecoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Chamber 10's addresses read street (1-3), column (4-6), level (7-8) and slot (9-11).
        fx.exec(
            "UPDATE KARVO_MAT.CAMARA SET POSICAO_RUA = 1, TAMANHO_RUA = 3, POSICAO_COLUNA = 4,"
            " TAMANHO_COLUNA = 3, POSICAO_NIVEL = 7, TAMANHO_NIVEL = 2, POSICAO_APTO = 9, TAMANHO_APTO = 3"
            " WHERE ID_CAMARA = 10");
        // Addresses 1 and 2 sit in chamber 10, whose layout was just set; address 3 sits in
        // chamber 20, which has no layout.
        endereco(1, 10, 1001, "R01C02N3A04");
        endereco(2, 10, 1002, "R02C01N1A01");
        endereco(3, 20, 2001, "DOCA");
        // Box 1 has address 1 and pallet 77, box 2 address 1 and no pallet, box 3 chamber 10 but
        // no address, box 4 product 2 at address 3 in chamber 20, box 5 no chamber, and box 6
        // address 2 and pallet 78.
        caixa(1, 1, 10, 1, 77);
        caixa(2, 1, 10, 1, std::nullopt);
        caixa(3, 1, 10, std::nullopt, std::nullopt);
        caixa(4, 2, 20, 3, std::nullopt);
        caixa(5, 1, std::nullopt, std::nullopt, std::nullopt);
        caixa(6, 1, 10, 2, 78);
    }

    // Every address goes to warehouse 1; busca is the code that heads the address description in
    // the lists, as in "1001 R01C02N3A04".
    void endereco(int id, int camara, int busca, const std::string& descricao) {
        fx.exec("INSERT INTO KARVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA,"
                " CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO) VALUES (" +
                std::to_string(id) + ", " + std::to_string(camara) + ", 1, " + std::to_string(busca) + ", '" +
                descricao + "')");
    }

    void caixa(long id, int produto, std::optional<int> camara, std::optional<int> endereco,
               std::optional<int> pallet) {
        Caixa c;
        c.id = id;
        c.produto = produto;
        // Product 1 gets code 101 and product 2 code 202; the analytic test expects these codes
        // zero-padded to ten digits before the description.
        c.codigoProduto = produto == 1 ? 101 : 202;
        c.descricao = produto == 1 ? "PICANHA" : "FRALDINHA";
        c.camara = camara;
        // Weight 10·id and quantity id: boxes 1 to 6 weigh 210 and hold 21 units in all.
        c.peso = 10 * id;
        c.quantidade = id;
        fx.inserir(c);
        auto valor = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string("NULL"); };
        // Address and pallet are not Caixa fields, so a follow-up UPDATE sets them and writes NULL
        // for an empty optional.
        fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET ID_ENDERECO_ALMOXARIFADO = " + valor(endereco) +
                ", ID_PALLET = " + valor(pallet) + " WHERE ID_LOTE_ENTRADA = " + std::to_string(id));
    }

    // The filter is taken by value, so forcing break 14 leaves the caller's copy alone; the query
    // is ConsultasEstoque's master for break 14 on the fixture's database.
    std::vector<Linha> abrir(TFiltroEstoque filtro, TEstadoExecucao estado = {}) {
        filtro.Quebra = 14;
        RecordingInteraction ui;
        // prepararEstado runs LimparEstadoExecucao, so the address id a case put into the state is
        // saved here and restored afterwards.
        const std::string endereco = estado.V_Id_EnderecoAlmoxarifado;
        prepararEstado(filtro, estado, ui);
        estado.V_Id_EnderecoAlmoxarifado = endereco;
        ConsultasEstoque consultas(filtro, estado, &fx.database());
        sql::Query& q = consultas.mestre(14);
        q.open();
        return lerTudo(q);
    }

    // Box numbers go into a multiset: row order is ignored, and a box listed twice would show.
    static std::multiset<long> caixas(const std::vector<Linha>& linhas) {
        std::multiset<long> r;
        for (const Linha& l : linhas)
            r.insert(l.at("NUMERO_CAIXA").asInteger());
        return r;
    }

    StockFixture fx;
};

// Expected groups: box 5 alone with no chamber and product 1, boxes 1, 2, 3 and 6 in chamber 10
// with product 1, and box 4 in chamber 20 with product 2.
TEST_F(CamaraEnderecoTest, SummaryHasOneRowPerChamberAndProductWithoutBoxColumns) {
    TFiltroEstoque filtro;
    filtro.TipoRelatorio = 1;
    const std::vector<Linha> linhas = abrir(filtro);
    ASSERT_EQ(linhas.size(), 3u);
    std::map<std::string, double> caixasPorGrupo;
    for (const Linha& l : linhas) {
        for (const char* nula : {"NUMERO_CAIXA", "ID_PALLET", "CODIGO_ENDERECO", "DESCRICAO_ENDERECO",
                                 "DESCRICAO_PALLET", "DATA_PRODUCAO", "DATA_VALIDADE"})
            EXPECT_TRUE(l.at(nula).isNull()) << nula;
        caixasPorGrupo[l.at("ID_CAMARA").asText() + "/" + l.at("SEQUENCIAL_PRODUTO").asText()] =
            l.at("CAIXAS").asDouble();
    }
    EXPECT_EQ(caixasPorGrupo, (std::map<std::string, double>{{"/1", 1}, {"10/1", 4}, {"20/2", 1}}));
    // The group with no chamber sorts first, so the first row is box 5's.
    EXPECT_EQ(linhas.front().at("DESCRICAO_CAMARA").asText(), "Sem Câmara");
}

TEST_F(CamaraEnderecoTest, AnalyticHasOneRowPerBoxWithItsLabels) {
    // Both orderings must list the same boxes and put the box with no chamber first.
    for (int ordenacao : {0, 1}) {
        SCOPED_TRACE(ordenacao);
        TFiltroEstoque filtro;
        filtro.TipoRelatorio = 0;
        filtro.Ordenacao = ordenacao;
        const std::vector<Linha> linhas = abrir(filtro);
        ASSERT_EQ(caixas(linhas), (std::multiset<long>{1, 2, 3, 4, 5, 6}));

        // The boxes kept in no chamber come first in either order.
        EXPECT_EQ(linhas.front().at("NUMERO_CAIXA").asInteger(), 5);
        EXPECT_EQ(linhas.front().at("DESCRICAO_CAMARA").asText(), "Sem Câmara");
        EXPECT_EQ(linhas.front().at("ORDEM_CAMARA").asInteger(), 0);

        for (const Linha& l : linhas) {
            const long caixa = l.at("NUMERO_CAIXA").asInteger();
            const std::string pallet = l.at("DESCRICAO_PALLET").asText();
            const std::string endereco = l.at("DESCRICAO_ENDERECO").asText();
            // Among the boxes checked, only box 1 has a pallet; box 6's pallet text is not
            // asserted.
            if (caixa == 1) {
                EXPECT_EQ(pallet, "77");
            } else if (caixa != 6) {
                EXPECT_EQ(pallet, "Sem Pallet") << caixa;
            }
            if (caixa == 3 || caixa == 5) {
                EXPECT_EQ(endereco, "Sem Endereço") << caixa;
            }
            if (caixa == 1 || caixa == 2) {
                EXPECT_EQ(endereco, "1001 R01C02N3A04");
            }
            // Every box with a chamber has ORDEM_CAMARA 1 and the box with none has 0, which is
            // what puts it first.
            if (caixa != 5) {
                EXPECT_EQ(l.at("ORDEM_CAMARA").asInteger(), 1);
            }
            if (caixa == 4) {
                EXPECT_EQ(l.at("DESCRICAO_CAMARA").asText(), "2 CAMARA DOIS");
            }
            EXPECT_EQ(l.at("DESCRICAO_CODIGO_PRODUTO").asText(),
                      caixa == 4 ? "0000000202 FRALDINHA" : "0000000101 PICANHA");
        }
    }
}

// With weight 10·id the expected report totals are 210, six boxes, 21 units and a mean of 35;
// chamber and address totals are recomputed from the rows.
TEST_F(CamaraEnderecoTest, WindowTotalsPerAddressChamberAndReport) {
    TFiltroEstoque filtro;
    filtro.TipoRelatorio = 0;
    const std::vector<Linha> linhas = abrir(filtro);
    const double total = soma(linhas, "PESO");
    EXPECT_DOUBLE_EQ(total, 210);
    std::map<std::string, double> porCamara, porEndereco;
    for (const Linha& l : linhas) {
        porCamara[l.at("ID_CAMARA").asText()] += l.at("PESO").asDouble();
        porEndereco[l.at("ID_CAMARA").asText() + "/" + l.at("CODIGO_ENDERECO").asText()] +=
            l.at("PESO").asDouble();
    }
    for (const Linha& l : linhas) {
        EXPECT_DOUBLE_EQ(l.at("TOTAL_GERAL_PESO").asDouble(), total);
        EXPECT_DOUBLE_EQ(l.at("TOTAL_GERAL_CAIXA").asDouble(), 6);
        EXPECT_DOUBLE_EQ(l.at("TOTAL_GERAL_QUANTIDADE").asDouble(), 21);
        EXPECT_DOUBLE_EQ(l.at("TOTAL_GERAL_MEDIA").asDouble(), total / 6);
        EXPECT_DOUBLE_EQ(l.at("TOTAL_PESO_CAMARA").asDouble(), porCamara[l.at("ID_CAMARA").asText()]);
        EXPECT_DOUBLE_EQ(l.at("TOTAL_PESO_ENDERECO").asDouble(),
                         porEndereco[l.at("ID_CAMARA").asText() + "/" + l.at("CODIGO_ENDERECO").asText()]);
    }
}

// The totals of an address, of a chamber and of the report, recomputed from the rows of either report
// type. Boxes without a chamber and boxes of a chamber without an address have totals of their own:
// an address whose code is 0 (box 7) and a chamber's boxes without one (box 3) are two addresses, and
// the boxes in no chamber (box 5) are no chamber's.
TEST_F(CamaraEnderecoTest, TotalsKeepBoxesWithoutChamberOrAddressApart) {
    // Address 4 has code 0 in chamber 10 and box 7 sits there, which raises the total weight to
    // 280.
    endereco(4, 10, 0, "CHAO");
    caixa(7, 2, 10, 4, std::nullopt);
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        TFiltroEstoque filtro;
        filtro.TipoRelatorio = tipo;
        const std::vector<Linha> linhas = abrir(filtro);
        // Null maps to "nulo", so a box with no chamber or no address gets a key apart from any
        // real code, including 0.
        auto chave = [](const sql::Value& v) { return v.isNull() ? std::string("nulo") : v.asText(); };
        struct Totais {
            double caixas = 0, quantidade = 0, peso = 0;
        };
        std::map<std::string, Totais> porCamara, porEndereco;
        Totais geral;
        for (const Linha& l : linhas) {
            // Each row adds to its chamber, its chamber-and-address pair and the report total at
            // once.
            for (Totais* t :
                 {&porCamara[chave(l.at("ID_CAMARA"))],
                  &porEndereco[chave(l.at("ID_CAMARA")) + "/" + chave(l.at("CODIGO_ENDERECO"))], &geral}) {
                t->caixas += l.at("CAIXAS").asDouble();
                t->quantidade += l.at("QUANTIDADE").asDouble();
                t->peso += l.at("PESO").asDouble();
            }
        }
        EXPECT_DOUBLE_EQ(geral.peso, 280);
        // Summary rows carry no address code, so the six chamber/address keys (addresses 1001,
        // 1002 and 0, box 3's missing address, box 4's address and the no-chamber key) are
        // expected only of the analytic type.
        if (tipo == 0) {
            EXPECT_EQ(porEndereco.size(), 6u) << "box 3 (no address) and box 7 (address 0) apart";
        }
        for (const Linha& l : linhas) {
            const Totais& c = porCamara.at(chave(l.at("ID_CAMARA")));
            const Totais& e = porEndereco.at(chave(l.at("ID_CAMARA")) + "/" + chave(l.at("CODIGO_ENDERECO")));
            const std::pair<const char*, const Totais*> niveis[] = {
                {"ENDERECO", &e}, {"CAMARA", &c}, {"GERAL", &geral}};
            for (const auto& [nivel, t] : niveis) {
                SCOPED_TRACE(nivel);
                const std::string n = nivel;
                // Column names come out as TOTAL_GERAL_PESO for the report level and as
                // TOTAL_PESO_ENDERECO or TOTAL_PESO_CAMARA for the others.
                const std::string sufixo = n == "GERAL" ? "" : "_" + n;
                const std::string prefixo = n == "GERAL" ? "TOTAL_GERAL_" : "TOTAL_";
                EXPECT_DOUBLE_EQ(l.at(prefixo + "CAIXA" + sufixo).asDouble(), t->caixas);
                EXPECT_DOUBLE_EQ(l.at(prefixo + "QUANTIDADE" + sufixo).asDouble(), t->quantidade);
                EXPECT_DOUBLE_EQ(l.at(prefixo + "PESO" + sufixo).asDouble(), t->peso);
                // The mean is weight over boxes, e.g. 280 / 7 = 40 at report level.
                EXPECT_DOUBLE_EQ(l.at(prefixo + "MEDIA" + sufixo).asDouble(), t->peso / t->caixas);
            }
        }
    }
}

// The part filters read chamber 10's layout: address 1 splits into R01, C02, N3 and A04 and holds
// boxes 1 and 2; address 2 splits into R02, C01, N1 and A01 and holds box 6.
TEST_F(CamaraEnderecoTest, AddressAndAddressPartSearch) {
    struct Caso {
        const char* nome;
        void (*ajuste)(TFiltroEstoque&, TEstadoExecucao&);
        std::multiset<long> esperado;
    };
    const Caso casos[] = {
        {"no address filter", [](TFiltroEstoque&, TEstadoExecucao&) {}, {1, 2, 3, 4, 5, 6}},
        {"address 1001",
         [](TFiltroEstoque& f, TEstadoExecucao& e) {
             // Sets both the typed code and the resolved address id that abrir keeps through
             // prepararEstado.
             f.Endereco = "1001";
             e.V_Id_EnderecoAlmoxarifado = "1";
         },
         {1, 2}},
        {"street typed in lower case with blanks",
         [](TFiltroEstoque& f, TEstadoExecucao&) { f.Rua = "  r01 "; },
         {1, 2}},
        {"column", [](TFiltroEstoque& f, TEstadoExecucao&) { f.Coluna = "C01"; }, {6}},
        {"level and slot",
         [](TFiltroEstoque& f, TEstadoExecucao&) {
             // A lower-case level and slot still match address 1, just as a lower-case street
             // does.
             f.Nivel = "n3";
             f.Apto = "a04";
         },
         {1, 2}},
        {"blank street adds nothing",
         [](TFiltroEstoque& f, TEstadoExecucao&) { f.Rua = "   "; },
         {1, 2, 3, 4, 5, 6}},
        {"street left typed while the layout panel is hidden",
         [](TFiltroEstoque& f, TEstadoExecucao&) {
             // With the layout panel off, typed parts are ignored and every box is listed.
             f.Rua = "R01";
             f.EstruturaEndereco = false;
         },
         {1, 2, 3, 4, 5, 6}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFiltroEstoque filtro;
        filtro.TipoRelatorio = 0;
        TEstadoExecucao estado;
        caso.ajuste(filtro, estado);
        EXPECT_EQ(caixas(abrir(filtro, estado)), caso.esperado);
    }
}

} // namespace
} // namespace est03::stock::testing
