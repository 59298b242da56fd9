// The slaughter lots of the filter screen ("Lote Abate", the lot numbers its lookup lists for the company)
// keep every break to the boxes cut from those lots, recomputed straight from the host's tables: the
// box's lot, that lot's number, the company that bought it. A lot number that names no lot lists nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <set>
#include <string>
#include <vector>

#include "box_list_runner.h"
#include "host/host_database.h"
#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace est03::stock::testing {
namespace {

const double kHoje = base::dayCount(2026, 12, 16);

class LoteAbateRecomputation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        oracle_sqlite::pinClock(kHoje + 10.5 / 24);
        dir_ = new QTemporaryDir;
        const std::string path = dir_->filePath("plant.db").toStdString();
        karvo::host::SampleOptions o;
        o.boxes = 1500;
        o.plant = 11;
        o.today = kHoje;
        karvo::host::makeSampleDatabaseFile(path, o, false);
        host_ = new karvo::host::HostDatabase(karvo::host::openHostDatabase(path));
        db_ = new sql::Database("Data_Base");
        db_->adoptHandle(host_->get());
    }
    static void TearDownTestSuite() {
        delete db_;
        delete host_;
        delete dir_;
        oracle_sqlite::pinClock(std::nullopt);
    }

    static std::vector<std::string> coluna(const std::string& sql) {
        sql::Query q(*db_);
        q.setSql(sql);
        std::vector<std::string> r;
        for (q.open(); !q.eof(); q.next())
            r.push_back(q.field(0).asText());
        return r;
    }

    // The box numbers of company 1's stock cut from lots of company 1 with these numbers, from the label,
    // lot and purchase-order tables.
    static std::set<long> doEstoque(const std::string& numeros) {
        std::set<long> r;
        for (const std::string& caixa : coluna(
                 "SELECT L.NUMERO_CAIXA FROM KARVO_PCP.LOTE_ENTRADA L"
                 " JOIN KARVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                 " JOIN KARVO_PEC.LOTE_ABATE LO ON LO.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
                 " JOIN KARVO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LO.ID_ORDEM_COMPRA_GADO"
                 " WHERE A.CODIGO_EMPRESA = 1 AND OC.CODIGO_EMPRESA = 1 AND L.CANCELADO = 0"
                 " AND L.EXPEDIDO = 0 AND (L.TIPO = 'E' OR (L.LIBERADO_ENTRADA = 1 AND L.LIBERADO_SAIDA = 0))"
                 " AND LO.NUMERO_LOTE IN (" +
                 numeros + ")"))
            r.insert(std::stol(caixa));
        return r;
    }

    // What a break lists for company 1, box by box (for the chamber-and-address break its master rows).
    static std::set<long> listadas(TFiltroEstoque f) {
        f.CodigoEmpresa = "1";
        f.TipoRelatorio = 0;
        f.AgruparEnderecadas = true;
        if (f.Quebra == 11)
            f.Desossa = f.Miudos = f.SubProduto = false;
        std::set<long> r;
        for (const LinhaMestre& linha : executarAnalitico(*db_, f)) {
            if (f.Quebra == 14)
                r.insert(long(linha.mestre.at("NUMERO_CAIXA").asDouble()));
            for (const auto* lista : {&linha.analitica, &linha.enderecada})
                for (double caixa : testing::coluna(*lista, "NUMERO_CAIXA"))
                    r.insert(long(caixa));
        }
        return r;
    }

    static QTemporaryDir* dir_;
    static karvo::host::HostDatabase* host_;
    static sql::Database* db_;
};

QTemporaryDir* LoteAbateRecomputation::dir_ = nullptr;
karvo::host::HostDatabase* LoteAbateRecomputation::host_ = nullptr;
sql::Database* LoteAbateRecomputation::db_ = nullptr;

TEST_F(LoteAbateRecomputation, EveryBreakListsTheBoxesOfTheLotsAndNothingOfALotThatDoesNotExist) {
    // The two lots of company 1 with the most boxes in stock; company 2 numbers its lots from 1 as well,
    // so the same numbers name other lots there.
    const std::vector<std::string> lotes =
        coluna("SELECT LO.NUMERO_LOTE FROM KARVO_PCP.LOTE_ENTRADA L"
               " JOIN KARVO_PEC.LOTE_ABATE LO ON LO.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
               " JOIN KARVO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LO.ID_ORDEM_COMPRA_GADO"
               " WHERE OC.CODIGO_EMPRESA = 1 AND L.EXPEDIDO = 0 AND L.CANCELADO = 0"
               " GROUP BY LO.NUMERO_LOTE ORDER BY COUNT(*) DESC, LO.NUMERO_LOTE");
    ASSERT_GE(lotes.size(), 2u);
    ASSERT_FALSE(
        coluna("SELECT LO.NUMERO_LOTE FROM KARVO_PEC.LOTE_ABATE LO"
               " JOIN KARVO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LO.ID_ORDEM_COMPRA_GADO"
               " WHERE OC.CODIGO_EMPRESA = 2 AND LO.NUMERO_LOTE IN (" +
               lotes[0] + ", " + lotes[1] + ")")
            .empty())
        << "company 2 has lots with the same numbers";
    const std::set<long> dosLotes = doEstoque(lotes[0] + ", " + lotes[1]);
    ASSERT_FALSE(dosLotes.empty());
    for (int quebra = 0; quebra <= 16; ++quebra) {
        SCOPED_TRACE("break " + std::to_string(quebra));
        TFiltroEstoque f;
        f.Quebra = quebra;
        // Breaks with sources of their own list only the boxes that have them: the lots keep those.
        const std::set<long> semLote = listadas(f);
        std::set<long> esperadas;
        for (long caixa : semLote)
            if (dosLotes.count(caixa))
                esperadas.insert(caixa);
        f.LinhasLoteAbate = {lotes[0], "", " " + lotes[1] + " "};
        EXPECT_EQ(listadas(f), esperadas);
        f.LinhasLoteAbate = {"999999"};
        EXPECT_TRUE(listadas(f).empty());
    }
}

} // namespace
} // namespace est03::stock::testing
