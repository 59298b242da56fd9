// Every break, under a packing period and under a production period, lists exactly the labels whose
// moment falls on one of the period's days, recomputed straight from the label table. The sample plant
// gives every break its rows; labels moved to the last moment of a period's last day, the first moment
// of the day after, the first moment of its first day and the last moment of the day before sit on
// the edges. A hanging item produced this morning belongs to every break (age in whole days).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "box_list_runner.h"
#include "host/host_database.h"
#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock::testing {
namespace {

const double kHoje = base::dayCount(2026, 12, 16);
// The period of both kinds: 20 to 10 days ago, both ends included.
const double kInicio = kHoje - 20;
const double kFim = kHoje - 10;
const double kQuaseMeiaNoite = 23.99 / 24;

std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A label as the host table holds it.
struct Etiqueta {
    double etiqueta = 0;
    double producao = 0;
};

class PeriodRecomputation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        oracle_sqlite::pinClock(kHoje + 10.5 / 24);
        dir_ = new QTemporaryDir;
        const std::string path = dir_->filePath("plant.db").toStdString();
        karvo::host::SampleOptions o;
        o.boxes = 1500;
        // A plant this small has stock of every kind on both edges of the period only for some starting
        // numbers of the generator; FixtureHasStockOnEveryEdgeOfThePeriod says so when a change of the
        // generator moves it.
        o.plant = 43;
        o.today = kHoje;
        karvo::host::makeSampleDatabaseFile(path, o, false);
        host_ = new karvo::host::HostDatabase(karvo::host::openHostDatabase(path));
        db_ = new sql::Database("Data_Base");
        db_->adoptHandle(host_->get());
        moverParaAsBordas();
    }
    static void TearDownTestSuite() {
        delete db_;
        delete host_;
        delete dir_;
        oracle_sqlite::pinClock(std::nullopt);
    }

    static void exec(const std::string& sql) {
        sql::Query q(*db_);
        q.setSql(sql);
        q.execSQL();
    }

    // Labels of the sample's own days 20 and 10 days ago, and of the days around them, get moments at
    // the edges of the period; one hanging item of company 1 is back in stock, produced today at 10:00,
    // of a product packed for a separation lot (with that product's production records) and a pre-label
    // of that lot (the sample's hanging
    // items have none), so that every break has a place for it.
    static void moverParaAsBordas() {
        const std::pair<double, double> bordas[] = {
            {kFim, kFim + kQuaseMeiaNoite},               // the last moment of the last day: inside
            {kFim + 1, kFim + 1},                         // midnight after it: outside
            {kInicio, kInicio},                           // the first moment: inside
            {kInicio - 1, kInicio - 1 + kQuaseMeiaNoite}, // the evening before: outside
        };
        for (const auto& [dia, momento] : bordas) {
            exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET DATA_ETIQUETA = " + num(momento) +
                 " WHERE TRUNC(DATA_ETIQUETA) = " + num(dia) + " AND MOD(ID_LOTE_ENTRADA, 2) = 0");
            exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET DATA_PRODUCAO = " + num(momento) +
                 " WHERE DATA_PRODUCAO = " + num(dia) + " AND MOD(ID_LOTE_ENTRADA, 3) = 0");
        }
        exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET EXPEDIDO = 0, CANCELADO = 0, LIBERADO_ENTRADA = 1,"
             " LIBERADO_SAIDA = 0, DATA_MOVIMENTACAO_SAIDA = NULL, DATA_PRODUCAO = " +
             num(kHoje + 10.0 / 24) + ", DATA_ETIQUETA = " + num(kHoje + 10.25 / 24) +
             " WHERE ID_LOTE_ENTRADA = (SELECT MIN(L.ID_LOTE_ENTRADA) FROM KARVO_PCP.LOTE_ENTRADA L"
             " JOIN KARVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
             " WHERE L.TIPO = 'G' AND A.CODIGO_EMPRESA = 1 AND L.ID_QUALIDADE_CARCACA IS NOT NULL)");
        const std::string item =
            "(SELECT ID_LOTE_ENTRADA FROM KARVO_PCP.LOTE_ENTRADA WHERE DATA_PRODUCAO = " +
            num(kHoje + 10.0 / 24) + ")";
        const std::string preEtiqueta =
            "(SELECT MIN(T.ID_PRE_ETIQUETA) FROM KARVO_PCP.PRE_ETIQUETA T"
            " JOIN KARVO_PCP.LOTE_SEPARACAO S ON S.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO"
            " JOIN KARVO_PCP.ITEM_TABELA_PCP IT ON IT.ID_TABELA_PCP = T.ID_TABELA_PCP"
            " AND IT.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"
            " JOIN KARVO_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA"
            " JOIN KARVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE"
            " WHERE S.CODIGO_EMPRESA = 1)";
        const std::string produto =
            "(SELECT SEQUENCIAL_PRODUTO FROM KARVO_PCP.PRE_ETIQUETA WHERE ID_PRE_ETIQUETA = " + preEtiqueta +
            ")";
        const std::string daquele =
            " FROM KARVO_PCP.LOTE_ENTRADA O WHERE O.ID_LOTE_ENTRADA = (SELECT"
            " MIN(ID_LOTE_ENTRADA) FROM KARVO_PCP.LOTE_ENTRADA WHERE SEQUENCIAL_PRODUTO = " +
            produto + "))";
        exec("INSERT INTO KARVO_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_LOTE_ENTRADA, "
             "ID_PRE_ETIQUETA)"
             " SELECT MAX(ID_PRODUCAO_AUTOMATICA) + 1, " +
             item + ", " + preEtiqueta + " FROM KARVO_PCP.PRODUCAO_AUTOMATICA");
        exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET SEQUENCIAL_PRODUTO = (SELECT O.SEQUENCIAL_PRODUTO" + daquele +
             ", CODIGO_PRODUTO = (SELECT O.CODIGO_PRODUTO" + daquele +
             ", DESCRICAO_PRODUTO = (SELECT O.DESCRICAO_PRODUTO" + daquele +
             ", SEQUENCIAL_LINHA = (SELECT O.SEQUENCIAL_LINHA" + daquele +
             ", CODIGO_MATERIAL = (SELECT O.CODIGO_MATERIAL" + daquele +
             ", ID_TABELA_PCP = (SELECT O.ID_TABELA_PCP" + daquele +
             ", ID_ITEM_TABELA_PCP = (SELECT O.ID_ITEM_TABELA_PCP" + daquele +
             " WHERE ID_LOTE_ENTRADA = " + item);
    }

    // The stock of company 1 straight from the label table, by box number (unique within a company):
    // boxes neither shipped nor cancelled, hanging items released for entry and not for exit.
    static std::map<long, Etiqueta> estoque(const std::string& condicao = "1 = 1") {
        sql::Query q(*db_);
        q.setSql("SELECT L.NUMERO_CAIXA, L.DATA_ETIQUETA, L.DATA_PRODUCAO FROM KARVO_PCP.LOTE_ENTRADA L"
                 " JOIN KARVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                 " WHERE A.CODIGO_EMPRESA = 1 AND L.CANCELADO = 0 AND L.EXPEDIDO = 0"
                 " AND (L.TIPO = 'E' OR (L.LIBERADO_ENTRADA = 1 AND L.LIBERADO_SAIDA = 0)) AND " +
                 condicao);
        std::map<long, Etiqueta> r;
        for (q.open(); !q.eof(); q.next())
            r[long(q.field(0).asDouble())] = {q.field(1).asDouble(), q.field(2).asDouble()};
        return r;
    }

    // What a break shows for company 1: the box numbers of its box lists under every master row (for
    // the chamber-and-address break the master rows themselves, one per box in the analytic listing),
    // and the boxes its masters count. Under a packing day the box list holds the boxes of every
    // packing day of that production date, so a box may be listed more than once.
    struct Listagem {
        std::set<long> caixas;
        double total = 0;
    };
    static Listagem listadas(TFiltroEstoque f) {
        f.CodigoEmpresa = "1";
        f.TipoRelatorio = 0;
        f.AgruparEnderecadas = true;
        if (f.Quebra == 11)
            f.Desossa = f.Miudos = f.SubProduto = false;
        Listagem r;
        for (const LinhaMestre& linha : executarAnalitico(*db_, f)) {
            r.total += linha.mestre.at("CAIXAS").asDouble();
            if (f.Quebra == 14)
                r.caixas.insert(long(linha.mestre.at("NUMERO_CAIXA").asDouble()));
            for (const auto* lista : {&linha.analitica, &linha.enderecada})
                for (double caixa : coluna(*lista, "NUMERO_CAIXA"))
                    r.caixas.insert(long(caixa));
        }
        return r;
    }

    static QTemporaryDir* dir_;
    static karvo::host::HostDatabase* host_;
    static sql::Database* db_;
};

QTemporaryDir* PeriodRecomputation::dir_ = nullptr;
karvo::host::HostDatabase* PeriodRecomputation::host_ = nullptr;
sql::Database* PeriodRecomputation::db_ = nullptr;

bool noPeriodo(double momento) {
    return momento >= kInicio && momento < kFim + 1;
}

struct Periodo {
    const char* nome;
    void (*aplicar)(TFiltroEstoque&);
    double Etiqueta::*momento;
};

const Periodo kPeriodos[] = {
    {"packing period",
     [](TFiltroEstoque& f) {
         f.UsaPeriodoEmbalagem = true;
         f.DataEmbalagemInicio = kInicio;
         f.DataEmbalagemFim = kFim;
     },
     &Etiqueta::etiqueta},
    {"production period",
     [](TFiltroEstoque& f) {
         f.UsaPeriodoProducao = true;
         f.DataInicial = kInicio;
         f.DataFinal = kFim;
     },
     &Etiqueta::producao},
};

// The fixture really holds labels on every edge, in stock.
TEST_F(PeriodRecomputation, FixtureHasStockOnEveryEdgeOfThePeriod) {
    for (double momento : {kFim + kQuaseMeiaNoite, kFim + 1, kInicio, kInicio - 1 + kQuaseMeiaNoite}) {
        EXPECT_FALSE(estoque("L.DATA_ETIQUETA = " + num(momento)).empty()) << "packing " << momento;
        EXPECT_FALSE(estoque("L.DATA_PRODUCAO = " + num(momento)).empty()) << "production " << momento;
    }
}

TEST_F(PeriodRecomputation, EveryBreakListsExactlyTheStockOfThePeriodsDays) {
    const std::map<long, Etiqueta> todas = estoque();
    for (int quebra = 0; quebra <= 16; ++quebra) {
        TFiltroEstoque semPeriodo;
        semPeriodo.Quebra = quebra;
        const std::set<long> doQuebra = listadas(semPeriodo).caixas;
        // Breaks with sources of their own list only the labels that have them; the others list the
        // whole stock.
        const bool fontePropria = quebra >= 11 && quebra != 15;
        if (!fontePropria) {
            std::set<long> esperadas;
            for (const auto& [caixa, e] : todas)
                esperadas.insert(caixa);
            EXPECT_EQ(doQuebra, esperadas) << "break " << quebra << " without period";
        }
        for (const Periodo& p : kPeriodos) {
            SCOPED_TRACE(std::string(p.nome) + ", break " + std::to_string(quebra));
            TFiltroEstoque f = semPeriodo;
            p.aplicar(f);
            std::set<long> esperadas;
            for (long caixa : doQuebra)
                if (noPeriodo(todas.at(caixa).*p.momento))
                    esperadas.insert(caixa);
            EXPECT_FALSE(esperadas.empty());
            const Listagem l = listadas(f);
            EXPECT_EQ(l.caixas, esperadas);
            EXPECT_EQ(l.total, double(esperadas.size()));
        }
    }
}

TEST_F(PeriodRecomputation, HangingItemProducedThisMorningIsInEveryBreak) {
    const std::map<long, Etiqueta> hoje = estoque("L.TIPO = 'G' AND L.DATA_PRODUCAO > " + num(kHoje));
    ASSERT_EQ(hoje.size(), 1u);
    const long caixa = hoje.begin()->first;
    for (int quebra = 0; quebra <= 16; ++quebra) {
        TFiltroEstoque f;
        f.Quebra = quebra;
        f.DiasEstoqueFim = "0";
        EXPECT_EQ(listadas(f).caixas.count(caixa), 1u) << "break " << quebra;
    }
}

} // namespace
} // namespace est03::stock::testing
