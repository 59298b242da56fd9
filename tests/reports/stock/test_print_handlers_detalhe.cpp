// The detail handler: which box lists print under each product line, how the first is titled, and
// that their queries run only when they print.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "stock_fixture.h"
#include "test_layouts_support.h"

namespace est03::stock::testing {
namespace {

// PICANHA: box 7001 addressed (chamber 1), box 7002 without a chamber. FRALDINHA: box 7003 addressed.
class DetalheTest : public ::testing::Test {
protected:
    void SetUp() override {
        caixa(7001, 1, 101, "PICANHA", 10);
        caixa(7002, 1, 101, "PICANHA", std::nullopt);
        caixa(7003, 2, 202, "FRALDINHA", 10);
    }
    void caixa(long id, int produto, long codigo, const char* descricao, std::optional<int> camara) {
        Caixa c;
        c.id = id;
        c.produto = produto;
        c.codigoProduto = codigo;
        c.descricao = descricao;
        c.camara = camara;
        fx.inserir(c);
    }
    Impressao rodar(int quebra, int tipo, bool agrupar, std::size_t limiteGravacao = 1'500'000) {
        TFiltroEstoque f;
        f.Quebra = quebra;
        f.TipoRelatorio = tipo;
        f.AgruparEnderecadas = agrupar;
        Impressao r = imprimir(fx.database(), f, {}, limiteGravacao);
        r.texto = compacto(r.texto);
        return r;
    }
    StockFixture fx;
};

TEST_F(DetalheTest, SummaryPrintsNoListAndRunsNoListQuery) {
    for (int quebra : {0, 4, 5}) {
        for (bool agrupar : {false, true}) {
            SCOPED_TRACE(::testing::Message() << quebra << " " << agrupar);
            const Impressao r = rodar(quebra, 1, agrupar);
            EXPECT_EQ(r.aberturasAnalitica, 0);
            EXPECT_EQ(r.aberturasEnderecada, 0);
            EXPECT_FALSE(r.texto.contains(QStringLiteral("7001")));
            EXPECT_FALSE(r.texto.contains(QStringLiteral("Etiqueta")));
        }
    }
}

TEST_F(DetalheTest, AnalyticWithoutGroupingPrintsOneListTitledEtiquetas) {
    const Impressao r = rodar(0, 0, false);
    EXPECT_GT(r.aberturasAnalitica, 0);
    EXPECT_EQ(r.aberturasEnderecada, 0);
    EXPECT_EQ(r.texto.count(QStringLiteral("Etiquetas")), 2) << r.texto.toStdString(); // one per product
    EXPECT_FALSE(r.texto.contains(QStringLiteral("Não Endereçadas Produção")));
    // Each product lists its own boxes, the addressed one and the one without a chamber.
    const int picanha = r.texto.indexOf(QStringLiteral("PICANHA"));
    const int fraldinha = r.texto.indexOf(QStringLiteral("FRALDINHA"));
    ASSERT_GE(picanha, 0);
    ASSERT_GE(fraldinha, 0);
    const QString primeiro =
        picanha < fraldinha ? r.texto.mid(picanha, fraldinha - picanha) : r.texto.mid(picanha);
    EXPECT_TRUE(primeiro.contains(QStringLiteral("7001"))) << primeiro.toStdString();
    EXPECT_TRUE(primeiro.contains(QStringLiteral("7002")));
    EXPECT_FALSE(primeiro.contains(QStringLiteral("7003")));
}

TEST_F(DetalheTest, AnalyticWithGroupingSplitsAddressedBoxes) {
    const Impressao r = rodar(0, 0, true);
    EXPECT_GT(r.aberturasEnderecada, 0);
    EXPECT_FALSE(r.texto.contains(QStringLiteral("Etiquetas")));
    // The lists' titles stand above their headings ("Produção", "Etiqueta").
    const int nao = r.texto.indexOf(QStringLiteral("Não Endereçadas Produção"));
    ASSERT_GE(nao, 0) << r.texto.toStdString();
    const int end = r.texto.indexOf(QStringLiteral(" Endereçadas Produção"), nao + 5);
    ASSERT_GT(end, nao) << r.texto.toStdString();
    // PICANHA: the box without a chamber under "Não Endereçadas", the addressed one under "Endereçadas".
    const int b7002 = r.texto.indexOf(QStringLiteral("7002"));
    const int b7001 = r.texto.indexOf(QStringLiteral("7001"));
    EXPECT_GT(b7002, nao);
    EXPECT_LT(b7002, end);
    EXPECT_GT(b7001, end);
    // FRALDINHA has no box without an address: its first list prints its title and heading only.
    EXPECT_EQ(r.texto.count(QStringLiteral("Não Endereçadas Produção")), 2);
}

// The report is laid out twice (the page count comes first); the lists read in the first pass are
// kept, so each product line's queries run once. Without room to keep them, every pass runs them and
// prints the same.
TEST_F(DetalheTest, ListQueriesRunOncePerProductLineAcrossPasses) {
    static const QRegularExpression agora(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"));
    const Impressao guardada = rodar(0, 0, true);
    EXPECT_EQ(guardada.aberturasAnalitica, 2);
    EXPECT_EQ(guardada.aberturasEnderecada, 2);
    const Impressao semGuardar = rodar(0, 0, true, 0);
    EXPECT_EQ(semGuardar.aberturasAnalitica, 4);
    EXPECT_EQ(semGuardar.aberturasEnderecada, 4);
    const Impressao estourada = rodar(0, 0, true, 40); // the budget runs out in the first pass
    EXPECT_EQ(estourada.aberturasAnalitica, 4);
    EXPECT_EQ(QString(guardada.texto).remove(agora), QString(semGuardar.texto).remove(agora));
    EXPECT_EQ(QString(estourada.texto).remove(agora), QString(semGuardar.texto).remove(agora));
    EXPECT_TRUE(guardada.texto.contains(QStringLiteral("7001")));
}

TEST_F(DetalheTest, ChamberLayoutHasOneListAlwaysTitledEtiquetas) {
    const Impressao r = rodar(5, 0, true);
    EXPECT_EQ(r.aberturasEnderecada, 0);
    EXPECT_GT(r.aberturasAnalitica, 0);
    EXPECT_TRUE(r.texto.contains(QStringLiteral("Etiquetas")));
    EXPECT_FALSE(r.texto.contains(QStringLiteral("Não Endereçadas Produção")));
}

TEST_F(DetalheTest, ProductLayoutFirstListHasNoTitle) {
    const Impressao sem = rodar(4, 0, false);
    EXPECT_FALSE(sem.texto.contains(QStringLiteral("Etiquetas")));
    EXPECT_FALSE(sem.texto.contains(QStringLiteral("Endereçadas")));
    EXPECT_TRUE(sem.texto.contains(QStringLiteral("Etiqueta Peso"))) << sem.texto.toStdString();
    EXPECT_TRUE(sem.texto.contains(QStringLiteral("7002")));

    const Impressao com = rodar(4, 0, true);
    EXPECT_GT(com.aberturasEnderecada, 0);
    EXPECT_TRUE(com.texto.contains(QStringLiteral("Endereçadas")));
    EXPECT_FALSE(com.texto.contains(QStringLiteral("Não Endereçadas")));
    EXPECT_TRUE(com.texto.contains(QStringLiteral("N. Peso"))) << com.texto.toStdString();
}

} // namespace
} // namespace est03::stock::testing
