// A query's rows as a spreadsheet file: the caller's rule for date columns (dates computed by
// expressions reach the writer as day counts), nulls by format, the header of an empty query.
#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/spreadsheet/query_sheet.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "tests/platform/files/files_test_support.h"
#include "xlsx_reader.h"

#include <sqlite3.h>

using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using namespace est03::spreadsheet;
using est03::spreadsheet::testing::readXlsxSheet;
using est03::spreadsheet::testing::xlsxSheetNames;

namespace {

// An in-memory database with the Oracle personality.
class Memory {
public:
    Memory() : handle_(est03::oracle_sqlite::openDatabase(":memory:", {}, true)) { db_.adoptHandle(handle_); }
    ~Memory() {
        query.reset();
        db_.close();
        est03::oracle_sqlite::uninstall(handle_);
        sqlite3_close_v2(handle_);
    }
    est03::sql::Query& select(const std::string& sql) {
        query = std::make_unique<est03::sql::Query>(db_);
        query->setSql(sql);
        return *query;
    }
    void exec(const std::string& sql) { sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr); }

    std::unique_ptr<est03::sql::Query> query;

private:
    sqlite3* handle_;
    est03::sql::Database db_{"Planilha_Consulta"};
};

// The caller names the date columns (any case); a numeric column it does not name stays a number,
// whatever its name. A rule is any predicate over the names: the host's DATA_ prefix is one.
TEST(QuerySheet, OnlyTheColumnsTheRuleNamesAreWrittenAsDates) {
    struct Case {
        const char* name;
        DateColumns rule;
        const char* row;
    };
    const std::string producao = est03::base::formatDateTime(46368.5);
    const std::string inicial = est03::base::formatDateTime(46000);
    const Case cases[] = {
        {"named", datesNamed({"data_producao", "DATA_VALIDADE", ":P_DATA_INICIAL"}), nullptr},
        {"by prefix", [](const std::string& c) { return c.find("DATA") != std::string::npos; }, nullptr},
        {"none", {}, "46368.5,46368,,46000\r\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        Memory db;
        // DECODE of a date is a date on Oracle; here it is a day count without declared type.
        auto& q = db.select("SELECT DECODE(0, 0, 46368.5, NULL) DATA_PRODUCAO, 46368 QUANTIDADE, "
                            "CAST(NULL AS REAL) DATA_VALIDADE, :P_DATA_INICIAL FROM DUAL");
        q.bindDouble("P_DATA_INICIAL", 46000);
        ASSERT_EQ(writeQuery(q, QString::fromStdString(folder / "datas.csv"), FileFormat::Csv, c.rule), 1);
        const std::string expected = c.row ? c.row : producao + ",46368,," + inicial + "\r\n";
        EXPECT_EQ(readText(folder / "datas.csv"),
                  "DATA_PRODUCAO,QUANTIDADE,DATA_VALIDADE,:P_DATA_INICIAL\r\n" + expected)
            << c.name;
    }
}

// XLSX: the data sheet and one empty sheet; a null number or date is 0 (a row waits until its column has
// shown its kind), a null text an empty cell. CSV: every null is an empty field.
TEST(QuerySheet, NullsAreZeroInXlsxOnceTheColumnShowedItsKindAndEmptyInCsv) {
    ScratchFolder folder;
    Memory db;
    db.exec("CREATE TABLE T (ORDEM INTEGER, PESO REAL, DATA_PRODUCAO DATE, OBS TEXT, NADA TEXT)");
    db.exec("INSERT INTO T VALUES (1, NULL, NULL, NULL, NULL), (2, 12.5, 46096, 'x', NULL),"
            " (3, NULL, NULL, NULL, NULL)");
    const QString xlsx = QString::fromStdString(folder / "t.xlsx");
    const std::string sql = "SELECT PESO, DATA_PRODUCAO, OBS, NADA FROM T ORDER BY ORDEM";
    ASSERT_EQ(writeQuery(db.select(sql), xlsx, FileFormat::Xlsx), 3);
    EXPECT_EQ(xlsxSheetNames(xlsx), (QStringList{QString::fromUtf8("Relatório"), "Sheet2"}));
    const auto s = readXlsxSheet(xlsx);
    EXPECT_EQ(s.at("D1").text, "NADA");
    for (const char* ref : {"A2", "B2", "A4", "B4"}) {
        ASSERT_TRUE(s.has(ref)) << ref;
        EXPECT_TRUE(s.at(ref).number) << ref;
        EXPECT_EQ(s.at(ref).value, 0) << ref;
    }
    EXPECT_EQ(s.at("B2").format, "dd/mm/yyyy");
    EXPECT_EQ(s.at("B3").value, 46096);
    for (const char* ref : {"C2", "D2", "C4", "D4", "D3"})
        EXPECT_FALSE(s.has(ref)) << ref;
    EXPECT_EQ(readXlsxSheet(xlsx, 2).cells.size(), 0);

    const QString csv = QString::fromStdString(folder / "t.csv");
    ASSERT_EQ(writeQuery(db.select(sql), csv, FileFormat::Csv), 3);
    EXPECT_EQ(readText(folder / "t.csv"), "PESO,DATA_PRODUCAO,OBS,NADA\r\n"
                                          ",,,\r\n"
                                          "12.5,15/03/2026,x,\r\n"
                                          ",,,\r\n");

    ASSERT_EQ(writeQuery(db.select("SELECT PESO, DATA_PRODUCAO, OBS, NADA FROM T WHERE 1 = 0"), csv,
                         FileFormat::Csv),
              0);
    EXPECT_EQ(readText(folder / "t.csv"), "PESO,DATA_PRODUCAO,OBS,NADA\r\n")
        << "the header of an empty query";
}

} // namespace
