// Dates computed by expressions reach the export as day counts; the export must still write them as dates.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/spreadsheet/spreadsheet_writer.h"
#include "platform/sql/database.h"
#include "platform/sql/day_count.h"
#include "platform/sql/query.h"

#include <string>
#include <vector>

#include <sqlite3.h>

namespace {

// The caller names the date columns (any case); a numeric column it does not name stays a number,
// whatever its name.
struct CasoDatas {
    const char* nome;
    std::vector<std::string> colunasDeData;
    bool datas;
};

class SpreadsheetDates : public ::testing::TestWithParam<CasoDatas> {};

TEST_P(SpreadsheetDates, OnlyTheColumnsTheCallerNamesAreWrittenAsDates) {
    const CasoDatas& caso = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sqlite3* db = est03::oracle_sqlite::openDatabase(":memory:", {}, true);
    {
        est03::sql::Database database("Planilha_Datas");
        database.adoptHandle(db);
        est03::sql::Query q(database);
        // DECODE of a date is a date on Oracle; here it is a day count without declared type.
        q.setSql("SELECT DECODE(0, 0, 46368.5, NULL) DATA_PRODUCAO, 46368 QUANTIDADE, "
                 "CAST(NULL AS REAL) DATA_VALIDADE, :P_DATA_INICIAL FROM DUAL");
        q.bindDouble("P_DATA_INICIAL", 46000);
        const QString csv = dir.filePath("datas.csv");
        ASSERT_EQ(est03::spreadsheet::writeCsv(q, csv, caso.colunasDeData), 1);
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);
        const QString expected = caso.datas ? QString::fromStdString(est03::sql::formatDateTime(46368.5)) +
                                                  ",46368,," +
                                                  QString::fromStdString(est03::sql::formatDateTime(46000))
                                            : QStringLiteral("46368.5,46368,,46000");
        EXPECT_EQ(lines[1].trimmed(), expected);
    }
    est03::oracle_sqlite::uninstall(db);
    sqlite3_close_v2(db);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SpreadsheetDates,
    ::testing::Values(CasoDatas{"Nomeadas", {"data_producao", "DATA_VALIDADE", ":P_DATA_INICIAL"}, true},
                      CasoDatas{"NaoNomeadas", {}, false}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
