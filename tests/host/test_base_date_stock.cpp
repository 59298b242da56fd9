#include <gtest/gtest.h>

#include <map>

#include "host_fixture.h"

namespace {

struct Label {
    int id;
    int almoxarifado;
    int camara;
    double etiqueta;
    double saida; // exit date on the label; 0: none recorded
    bool expedido;
    bool cancelado;
};

// Labels with a hand-made history (day counts; fractions are times of day):
//   1 entered day 100 in chamber 1, shipped day 120.5
//   2 entered day 110 in chamber 1, moved to chamber 2 on day 118, still in stock
//   3 entered day 130 (produced after most moments below)
//   4 entered day 90, cancelled day 95
//   5 entered day 100 in warehouse 2, chamber 3
//   6 entered day 100, shipped day 119 at 08:00
//   7 entered day 100, shipped day 112 but the label lacks its exit date: the history decides
struct BaseDateFixture : host_test::HostFixture {
    BaseDateFixture() {
        const Label labels[] = {
            {1, 1, 1, 100.25, 120.5, true, false}, {2, 1, 2, 110, 0, false, false},
            {3, 1, 1, 130, 0, false, false},       {4, 1, 1, 90, 95, false, true},
            {5, 2, 3, 100, 0, false, false},       {6, 1, 1, 100, 119 + 8.0 / 24, true, false},
            {7, 1, 1, 100, 0, true, false}};
        for (const Label& l : labels) {
            exec("INSERT INTO KARVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, TIPO, TIPO_CLASSIFICACAO, "
                 "CODIGO_EMPRESA, "
                 "SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, PESO, "
                 "DATA_PRODUCAO, "
                 "DATA_ETIQUETA, CODIGO_ALMOXARIFADO, ID_CAMARA, EXPEDIDO, CANCELADO, "
                 "DATA_MOVIMENTACAO_SAIDA) "
                 "VALUES (" +
                 std::to_string(l.id) + ", 'E', 'CSO', 1, 1, 1, 10001, 'Picanha', 20, " +
                 std::to_string(static_cast<int>(l.etiqueta)) + ", " + std::to_string(l.etiqueta) + ", " +
                 std::to_string(l.almoxarifado) + ", " + std::to_string(l.camara) + ", " +
                 (l.expedido ? "1" : "0") + ", " + (l.cancelado ? "1" : "0") + ", " +
                 (l.saida > 0 ? std::to_string(l.saida) : "NULL") + ")");
        }
        int id = 0;
        auto move = [&](int label, double when, const char* kind, int almoxarifado, int camara) {
            exec("INSERT INTO KARVO_PCP.MOVIMENTACAO_LOTE_ENTRADA (ID_MOVIMENTACAO, ID_LOTE_ENTRADA, "
                 "DATA_MOVIMENTACAO, TIPO_MOVIMENTACAO, CODIGO_ALMOXARIFADO, ID_CAMARA) VALUES (" +
                 std::to_string(++id) + ", " + std::to_string(label) + ", " + std::to_string(when) + ", '" +
                 kind + "', " + std::to_string(almoxarifado) + ", " + std::to_string(camara) + ")");
        };
        // Out of time order on purpose: the history is read by date, not by insertion.
        move(2, 118.0, "TRF", 1, 2);
        move(1, 100.25, "ENT", 1, 1);
        move(1, 120.5, "EXP", 1, 1);
        move(2, 110.0, "ENT", 1, 1);
        move(3, 130.0, "ENT", 1, 1);
        move(4, 90.0, "ENT", 1, 1);
        move(4, 95.0, "CAN", 1, 1);
        move(5, 100.0, "ENT", 2, 3);
        move(6, 100.0, "ENT", 1, 1);
        move(6, 119.0 + 8.0 / 24.0, "EXP", 1, 1);
        move(7, 100.0, "ENT", 1, 1);
        move(7, 112.0, "EXP", 1, 1);
    }

    // Label id -> chamber of the base-date view after generating for (warehouse, moment).
    std::map<int, int> generate(int almoxarifado, double moment) {
        gerar(*connection, almoxarifado, moment);
        return estoque(*connection);
    }

    // The run's call of the generation, on one session.
    static void gerar(est03::sql::Database& sessao, int almoxarifado, double moment) {
        est03::sql::Query run(sessao);
        run.setLines({" begin",
                      "    karvo_pcp.pkg_lote_entrada_dtbase.gerar_estoque_data_base(:p_codigo_almoxaifado, ",
                      std::string(62, ' ') + ":p_data_base);", " end;"});
        run.bindInteger("p_codigo_almoxaifado", almoxarifado);
        run.bindDateTime("p_data_base", moment);
        run.execSQL();
    }

    // Label id -> chamber, as one session reads the base-date view.
    static std::map<int, int> estoque(est03::sql::Database& sessao) {
        std::map<int, int> stock;
        est03::sql::Query q(sessao);
        q.setSql("SELECT V.ID, V.ID_CAMARA, V.EXPEDIDO, V.CANCELADO FROM KARVO.V_POSICAO_ETIQUETA_DBASE V");
        for (q.open(); !q.eof(); q.next()) {
            EXPECT_EQ(q.fieldByName("EXPEDIDO").asDouble(), 0.0);
            EXPECT_EQ(q.fieldByName("CANCELADO").asDouble(), 0.0);
            stock[static_cast<int>(q.fieldByName("ID").asDouble())] =
                static_cast<int>(q.fieldByName("ID_CAMARA").asDouble());
        }
        return stock;
    }
};

} // namespace

TEST(BaseDateStock, HoldsTheLabelsInStockAtTheMomentWhereTheyStoodThen) {
    BaseDateFixture f;
    struct Case {
        int almoxarifado;
        double moment;
        std::map<int, int> expected;
    } cases[] = {
        {0, 111.0, {{1, 1}, {2, 1}, {5, 3}, {6, 1}, {7, 1}}},
        // Shipped later (1) and moved later (2, still in chamber 1); 3 not yet produced; 4 cancelled
        // before; 7 shipped before according to its history.
        {0, 115.0, {{1, 1}, {2, 1}, {5, 3}, {6, 1}}},
        // After the transfer, before the shipment of 1; 6 left at 08:00 that day.
        {0, 119.5, {{1, 1}, {2, 2}, {5, 3}}},
        {0, 119.25, {{1, 1}, {2, 2}, {5, 3}, {6, 1}}},
        // The exit moment itself: the label has left.
        {0, 120.5, {{2, 2}, {5, 3}}},
        {1, 115.0, {{1, 1}, {2, 1}, {6, 1}}},
        {2, 115.0, {{5, 3}}},
        {0, 200.0, {{2, 2}, {3, 1}, {5, 3}}},
        {0, 50.0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.generate(c.almoxarifado, c.moment), c.expected)
            << "warehouse " << c.almoxarifado << ", moment " << c.moment;
    }
}

// Two sessions on one database generating different moments at once: each reads the stock of the
// moment it asked for, and a new generation in one leaves the other's alone.
TEST(BaseDateStock, EachSessionReadsTheStockItGenerated) {
    BaseDateFixture f;
    auto outroArquivo = karvo::host::openHostDatabase(f.path);
    est03::sql::Database outra("Outra_Sessao");
    outra.adoptHandle(outroArquivo.get());

    const std::map<int, int> em115 = {{1, 1}, {2, 1}, {5, 3}, {6, 1}};
    const std::map<int, int> em200 = {{2, 2}, {3, 1}, {5, 3}};
    BaseDateFixture::gerar(*f.connection, 0, 115.0);
    BaseDateFixture::gerar(outra, 0, 200.0);
    EXPECT_EQ(BaseDateFixture::estoque(*f.connection), em115);
    EXPECT_EQ(BaseDateFixture::estoque(outra), em200);

    BaseDateFixture::gerar(outra, 0, 50.0);
    EXPECT_EQ(BaseDateFixture::estoque(outra), (std::map<int, int>{}));
    EXPECT_EQ(BaseDateFixture::estoque(*f.connection), em115);
}
