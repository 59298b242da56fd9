/*
 * Builds sample plant databases with makeSampleDatabaseFile and checks them from outside.
 * contentHash reads every row back through plain SQLite, which shows that the generator's starting
 * number alone decides the content. Counting queries written in the Oracle dialect, translated for
 * the engine, show that the default size holds each kind of row the report tells apart. The file
 * tests show that an existing file survives a refused or interrupted build. Every build is given
 * the same fixed today, so dates placed relative to it come out the same on each run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "host/host_database.h"
#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace {

// One day for every build, so that dates the generator sets relative to today, and the hashes over
// them, stay the same from run to run; the kToday - 365 and kToday checks below rely on it too.
const double kToday = est03::base::dayCount(2026, 3, 15);

// Builds a sample with the given plant number and box count inside dir and returns its path.
// Replacing is not asked, so every name must be new within the folder, or the build throws.
std::string sampleFile(const QTemporaryDir& dir, const std::string& name, std::uint64_t plant,
                       std::int64_t boxes = 20000) {
    const std::string path = (dir.path() + "/").toStdString() + name;
    karvo::host::SampleOptions o;
    o.boxes = boxes;
    o.plant = plant;
    o.today = kToday;
    karvo::host::makeSampleDatabaseFile(path, o, false);
    return path;
}

// A hash of every row of every table of the file (or of the one table named), in a fixed order.
QByteArray contentHash(const std::string& path, const std::string& onlyTable = {}) {
    sqlite3* db = nullptr;
    // Opened read-only, so measuring a file can never change it.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    // The SQLite catalogue lists the tables; names starting with sqlite_ belong to the engine and
    // are left out, and sorting by name fixes the order in which tables are hashed.
    sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
        -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& table : tables) {
        if (!onlyTable.empty() && table != onlyTable)
            continue;
        // The table name goes in before its rows, so an empty table still counts and equal rows in
        // different tables do not hash alike.
        hash.addData(QByteArray::fromStdString(table));
        // Table names hold a dot (KARVO_PCP.LOTE_ENTRADA is one SQLite table), so the name is
        // quoted; ordering by rowid fixes the row order between two files.
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // sqlite3_column_blob gives bytes for any column type, numbers in their text form;
                // a NULL gives no bytes.
                const void* blob = sqlite3_column_blob(st, i);
                hash.addData(QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(st, i)));
                // The separator after each column keeps values apart: columns "ab","c" and
                // "a","bc" hash differently.
                hash.addData(QByteArrayView("|"));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return hash.result();
}

} // namespace

TEST(SamplePlant, TheGeneratorsStartingNumberDecidesThePlant) {
    // Every file goes into one temporary folder, so each name used here is distinct.
    QTemporaryDir dir;
    // The same number gives the same database, row for row.
    EXPECT_EQ(contentHash(sampleFile(dir, "a.db", 7, 3000)), contentHash(sampleFile(dir, "b.db", 7, 3000)));
    // Another number gives other labels, neighbouring numbers included: 1, 2 and 3 once gave the same
    // labels (their sequences ran one draw apart, and a draw not taken on one side put them back in step).
    const std::string labels = "KARVO_PCP.LOTE_ENTRADA";
    // Neighbouring numbers and one pair two apart; 300 boxes keep the eight builds small.
    const std::pair<std::uint64_t, std::uint64_t> pairs[] = {{1, 2}, {2, 3}, {1, 3}, {7, 8}};
    for (const auto& [first, second] : pairs) {
        const std::string a = "labels_" + std::to_string(first) + "_" + std::to_string(second) + "_a.db";
        const std::string b = "labels_" + std::to_string(first) + "_" + std::to_string(second) + "_b.db";
        // Only the labels table is compared, so each pair must differ there and not merely in some
        // other table.
        EXPECT_NE(contentHash(sampleFile(dir, a, first, 300), labels),
                  contentHash(sampleFile(dir, b, second, 300), labels))
            << first << " and " << second;
    }
}

TEST(SamplePlant, DefaultSizeHoldsEveryKindOfRowTheReportDistinguishes) {
    QTemporaryDir dir;
    const std::string path = sampleFile(dir, "plant.db", 1);
    // The host opening gives the connection that both translate and the statements below run on.
    auto db = karvo::host::openHostDatabase(path);
    auto count = [&](const std::string& sql) {
        // The queries are written in the Oracle dialect; translate turns one into engine
        // statements and only the first of them is prepared.
        std::vector<std::string> engine = est03::oracle_sqlite::translate(db.get(), sql);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.get(), engine.at(0).c_str(), -1, &st, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db.get());
        // -1 stays when no row comes back, which fails every at-least check below, since each
        // bound is 1 or more.
        long long n = -1;
        if (sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    // The shared filter for labels still in stock, neither shipped nor cancelled; it ends in a
    // space so that the AND appended after it joins cleanly.
    const std::string inStock = "FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.EXPEDIDO = 0 AND V.CANCELADO = 0 ";
    struct Case {
        const char* what;
        std::string sql;
        // A lower bound only, so the generator may make more rows of a kind without breaking the
        // check.
        long long atLeast;
    } cases[] = {
        {"companies", "SELECT COUNT(*) FROM KARVO_FIS.EMPRESA", 2},
        {"products", "SELECT COUNT(*) FROM KARVO_VEN.PRODUTO", 280},
        {"boxes", "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.TIPO = 'E'", 20000},
        {"carcass boxes in stock",
         "SELECT COUNT(*) " + inStock + "AND V.TIPO = 'E' AND V.TIPO_CLASSIFICACAO = 'CCO'", 1},
        {"deboned in stock", "SELECT COUNT(*) " + inStock + "AND V.TIPO_CLASSIFICACAO = 'CSO'", 1},
        {"offal in stock", "SELECT COUNT(*) " + inStock + "AND V.TIPO_CLASSIFICACAO = 'MIU'", 1},
        {"by-products in stock", "SELECT COUNT(*) " + inStock + "AND V.TIPO_CLASSIFICACAO = 'SUB'", 1},
        {"hanging items in stock",
         "SELECT COUNT(*) " + inStock +
             "AND V.TIPO = 'G' AND V.LIBERADO_ENTRADA = 1 AND V.LIBERADO_SAIDA = 0",
         1},
        {"hanging items gone",
         "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.TIPO = 'G' AND V.LIBERADO_SAIDA = 1", 1},
        {"blocked in stock", "SELECT COUNT(*) " + inStock + "AND V.BLOQUEADO = 1", 1},
        {"cancelled", "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.CANCELADO = 1", 1},
        {"shipped", "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.EXPEDIDO = 1", 1},
        {"without chamber", "SELECT COUNT(*) " + inStock + "AND V.ID_CAMARA IS NULL", 1},
        {"chamber without address",
         "SELECT COUNT(*) " + inStock + "AND V.ID_CAMARA IS NOT NULL AND V.ID_ENDERECO_ALMOXARIFADO IS NULL",
         1},
        {"addressed", "SELECT COUNT(*) " + inStock + "AND V.ID_ENDERECO_ALMOXARIFADO IS NOT NULL", 1},
        {"without pallet",
         "SELECT COUNT(*) " + inStock + "AND V.ID_CAMARA IS NOT NULL AND V.ID_PALLET IS NULL", 1},
        {"without contract", "SELECT COUNT(*) " + inStock + "AND V.ID_ORDEM_VENDA IS NULL", 1},
        {"in a chamber not for sale",
         "SELECT COUNT(*) " + inStock +
             "AND V.ID_CAMARA IN (SELECT ID_CAMARA FROM KARVO_MAT.CAMARA WHERE NAO_DISPONIVEL_VENDA = 1)",
         1},
        {"structured chambers",
         "SELECT COUNT(*) FROM karvo_mat.camara WHERE posicao_rua IS NOT NULL AND tamanho_rua IS NOT NULL",
         1},
        {"chambers without layout", "SELECT COUNT(*) FROM karvo_mat.camara WHERE posicao_rua IS NULL", 1},
        {"quartering half 1", "SELECT COUNT(*) FROM KARVO_PCP.QUARTEIO WHERE BANDA = 1", 1},
        {"quartering half 2", "SELECT COUNT(*) FROM KARVO_PCP.QUARTEIO WHERE BANDA = 2", 1},
        {"carcass label without quartering",
         "SELECT COUNT(*) FROM KARVO_PCP.LOTE_ENTRADA L WHERE L.TIPO = 'E' AND L.TIPO_CLASSIFICACAO = 'CCO' "
         "AND NOT EXISTS (SELECT 1 FROM KARVO_PCP.QUARTEIO Q WHERE Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)",
         1},
        {"record with second nomenclature",
         "SELECT COUNT(*) FROM KARVO_PEC.REGISTRO_ABATE WHERE ID_NOMENCLATURA_ABATE_B IS NOT NULL", 1},
        {"quality class of one blank",
         "SELECT COUNT(*) FROM KARVO_PEC.QUALIDADE_CARCACA WHERE DESCRICAO = ' '", 1},
        {"separation lots",
         "SELECT COUNT(*) FROM KARVO_PCP.PRODUCAO_AUTOMATICA PA JOIN KARVO_PCP.PRE_ETIQUETA T ON "
         "T.ID_PRE_ETIQUETA = PA.ID_PRE_ETIQUETA JOIN KARVO_PCP.LOTE_SEPARACAO S ON S.ID_LOTE_SEPARACAO = "
         "T.ID_LOTE_SEPARACAO",
         1},
        {"received boxes",
         "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V JOIN KARVO_VEN.ITEM_RECEPCAO_PRODUTO IR ON "
         "IR.ID_ITEM_RECEPCAO_PRODUTO = V.ID_ITEM_RECEPCAO_PRODUTO",
         1},
        {"returned boxes",
         "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.ESPECIE_MOVIMENTO = 'DEV' AND "
         "V.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL",
         1},
        {"returned boxes without return item",
         "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.ESPECIE_MOVIMENTO = 'DEV' AND "
         "V.ID_ITEM_LOTE_DEVOLUCAO IS NULL",
         1},
        {"orders with customer reference",
         "SELECT COUNT(*) FROM KARVO_VEN.ORDEM_VENDA WHERE NUMERO_REFERENCIA_CLIENTE IS NOT NULL", 1},
        {"product mixes with items", "SELECT COUNT(DISTINCT ID_PRODUTO_MIX) FROM KARVO_VEN.PRODUTO_MIX_ITEM",
         3},
        {"conservation types", "SELECT COUNT(*) FROM KARVO_VEN.TIPO_CONSERVACAO", 3},
        {"nomenclatures", "SELECT COUNT(*) FROM KARVO_PEC.NOMENCLATURA_ABATE", 2},
        {"movement kinds", "SELECT COUNT(*) FROM KARVO_MAT.ESPECIE", 3},
        {"company parameters",
         "SELECT COUNT(*) FROM KARVO_PCP.PARAMETROS WHERE IMPRIME_LOTE_ABATE_TESTEIRA = 1", 1},
        {"default warehouses",
         "SELECT COUNT(*) FROM KARVO_VEN.PARAMETROS WHERE ALMOXARIFADO_PADRAO IS NOT NULL", 2},
        {"slaughter lots",
         "SELECT COUNT(*) FROM karvo_pec.lote_abate lo JOIN karvo_pec.ordem_compra_gado oc ON "
         "oc.id_ordem_compra_gado = lo.id_ordem_compra_gado",
         1},
        {"movement history",
         "SELECT COUNT(*) FROM KARVO_PCP.MOVIMENTACAO_LOTE_ENTRADA WHERE TIPO_MOVIMENTACAO = 'TRF'", 1},
        {"boxes older than a year",
         "SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.DATA_PRODUCAO < " +
             std::to_string(kToday - 365),
         1},
    };
    // The description goes into the failure message, so a missing kind of row is named.
    for (const Case& c : cases)
        EXPECT_GE(count(c.sql), c.atLeast) << c.what;
    // With the lower bound of 2 above, the sample has 2 or 3 companies.
    EXPECT_LE(count("SELECT COUNT(*) FROM KARVO_FIS.EMPRESA"), 3);
    // Every label that left stock says when, so the base-date mode accepts the sample.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM karvo_pcp.lote_entrada l WHERE nvl(l.expedido,0)+nvl(l.cancelado,0) > 0 "
              "AND l.data_movimentacao_saida IS NULL"),
        0);
    // No box may be produced after the day given to the build as today.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.DATA_PRODUCAO > " +
                    std::to_string(kToday)),
              0);

    // One company has a logo, stored as bitmap file bytes.
    sqlite3_stmt* st = nullptr;
    // The table name is quoted because it holds a dot; unquoted, SQLite would read KARVO_FIS as a
    // schema name.
    ASSERT_EQ(sqlite3_prepare_v2(db.get(),
                                 "SELECT LOGOTIPO FROM \"KARVO_FIS.EMPRESA\" WHERE LOGOTIPO IS NOT NULL", -1,
                                 &st, nullptr),
              SQLITE_OK);
    // Stops here if no company has a logo, since the blob read below needs a row.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    QImage logo;
    // The format is forced to BMP, so bytes of any other image format fail to load.
    EXPECT_TRUE(logo.loadFromData(static_cast<const uchar*>(sqlite3_column_blob(st, 0)),
                                  sqlite3_column_bytes(st, 0), "BMP"));
    EXPECT_FALSE(logo.isNull());
    sqlite3_finalize(st);
}

TEST(SamplePlant, ExistingFileIsKeptAndAFailedBuildLeavesNoFile) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/plant.db").toStdString();
    {
        QFile existing(QString::fromStdString(path));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        // Seven bytes, checked by size below to show the file was left as it was.
        existing.write("keep me");
    }
    karvo::host::SampleOptions o;
    o.boxes = 100;
    o.today = kToday;
    // Without replacing, the file already at the path makes the build fail with the host's error.
    EXPECT_THROW(karvo::host::makeSampleDatabaseFile(path, o, false), karvo::host::HostDatabaseError);
    EXPECT_EQ(std::filesystem::file_size(path), 7u);

    // A failure half-way (here: the progress callback) leaves the old file and no temporary file.
    o.progress = [](const std::string& phase, double fraction) {
        // Past half of the labels phase the callback throws, interrupting the build mid-way.
        if (phase == "labels" && fraction > 0.5)
            throw std::runtime_error("interrupted");
    };
    // Replacing is asked this time, so only the interruption can keep the old file in place.
    EXPECT_THROW(karvo::host::makeSampleDatabaseFile(path, o, true), std::runtime_error);
    EXPECT_EQ(std::filesystem::file_size(path), 7u);
    // Exactly one entry in the folder: the old plant.db with nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator{}),
              1);

    // Without the callback the same build finishes and, as asked, replaces the seven-byte file
    // with a database the host opens.
    o.progress = nullptr;
    karvo::host::makeSampleDatabaseFile(path, o, true);
    EXPECT_NO_THROW(karvo::host::openHostDatabase(path));
}
