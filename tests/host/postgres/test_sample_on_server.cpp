// The sample plant on the server: the file's rows, one transaction, and connection texts that never
// show a password.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "host/host_database.h"
#include "host/host_schema.h"
#include "host/postgres/postgres_host.h"
#include "platform/base/day_count.h"
#include "platform/oracle_postgres/oracle_postgres.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "scratch_database.h"

namespace postgres = karvo::host::postgres;

namespace {

karvo::host::SampleOptions sample(std::int64_t boxes) {
    karvo::host::SampleOptions o;
    o.boxes = boxes;
    o.plant = 11;
    o.today = est03::base::dayCount(2025, 12, 9);
    return o;
}

// A table's rows as one text per row, read with the same Oracle statement on either engine: dates as
// dd/mm/yyyy hh24:mi:ss, numbers as the engine gives them (compared by value), blobs left out.
struct TableReader {
    std::string sql;
    std::vector<bool> numeric;
};

TableReader readerFor(PGconn* conn, const std::string& table) {
    const std::string schema = table.substr(0, table.find('.'));
    const std::string name = table.substr(table.find('.') + 1);
    TableReader r;
    std::string columns;
    for (const std::string& row : host_test::pgColumn(
             conn,
             "SELECT upper(a.attname::text) || ':' || t.typcategory::text FROM pg_attribute a JOIN pg_type "
             "t ON t.oid = a.atttypid WHERE a.attrelid = '" +
                 table +
                 "'::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY "
                 "a.attnum")) {
        const std::string column = row.substr(0, row.find(':'));
        const char category = row.back();
        if (row.find("LOGOTIPO") == 0)
            continue;
        columns += (columns.empty() ? "" : ", ") +
                   (category == 'D' ? "TO_CHAR(" + column + ", 'DD/MM/YYYY HH24:MI:SS')" : column);
        r.numeric.push_back(category == 'N');
    }
    (void)schema;
    (void)name;
    std::string order;
    for (std::size_t i = 1; i <= r.numeric.size(); ++i)
        order += (i > 1 ? ", " : "") + std::to_string(i);
    r.sql = "SELECT " + columns + " FROM " + table + " ORDER BY " + order;
    return r;
}

bool sameNumber(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    return !a.empty() && !b.empty() && *endA == '\0' && *endB == '\0' && x == y;
}

std::vector<std::vector<std::string>> fileRows(est03::sql::Database& db, const std::string& sql) {
    est03::sql::Query q(db);
    q.setSql(sql);
    std::vector<std::vector<std::string>> out;
    for (q.open(); !q.eof(); q.next()) {
        out.emplace_back();
        for (int i = 0; i < q.fieldCount(); ++i)
            out.back().push_back(q.field(i).isNull() ? "<null>" : q.field(i).asText());
    }
    return out;
}

std::vector<std::vector<std::string>> serverRows(PGconn* conn, const std::string& oracle) {
    const auto statements = est03::oracle_postgres::translate(conn, oracle);
    return host_test::pgRows(conn, est03::sql::engineText(statements.at(0)));
}

std::string labelCount(PGconn* conn) {
    return host_test::pgColumn(conn, "SELECT count(*) FROM karvo_pcp.lote_entrada").at(0);
}

} // namespace

// Every table of the host schema holds the same rows on both engines for the same plant number and day.
TEST(SampleOnServer, SamePlantNumberAndDayGiveTheFilesRows) {
    EST03_REQUIRE_POSTGRES();
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/plant.db").toStdString();
    karvo::host::makeSampleDatabaseFile(path, sample(600), false);
    host_test::ScratchDatabase scratch;
    const karvo::host::SampleSummary summary =
        postgres::makeSampleDatabase(scratch.uri(), sample(600), false);
    EXPECT_EQ(summary.labels, 624);

    karvo::host::HostDatabase file = karvo::host::openHostDatabase(path);
    est03::sql::Database db("Arquivo");
    db.adoptHandle(file.get());
    auto server = scratch.connect();
    est03::oracle_postgres::install(server.get(), karvo::host::hostSchemas());
    EXPECT_EQ(postgres::missingObjects(server.get()), std::vector<std::string>{});
    for (const std::string& table : karvo::host::createdObjects(karvo::host::kTablesScript)) {
        const TableReader reader = readerFor(server.get(), table);
        const auto expected = fileRows(db, reader.sql);
        const auto got = serverRows(server.get(), reader.sql);
        ASSERT_EQ(got.size(), expected.size()) << table;
        int differences = 0;
        for (std::size_t row = 0; row < got.size() && differences < 3; ++row) {
            for (std::size_t c = 0; c < got[row].size(); ++c) {
                const bool same = reader.numeric[c] ? sameNumber(got[row][c], expected[row][c])
                                                    : got[row][c] == expected[row][c];
                if (!same && ++differences <= 3)
                    ADD_FAILURE() << table << " row " << row << " column " << c + 1 << ": server "
                                  << got[row][c] << ", file " << expected[row][c];
            }
        }
    }
}

// The load is one transaction, the personality's extension and schemas included: a database is
// refused before anything is installed when it holds a host schema and replacing was not asked, and a
// load that fails at any moment leaves the catalogue (and the plant) as it was.
TEST(SampleOnServer, ARefusedOrFailedLoadLeavesTheDatabaseAsItWas) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase scratch;
    auto c = scratch.connect();
    auto failingAt = [](const char* phase, double at) {
        auto o = sample(300);
        o.progress = [phase = std::string(phase), at](const std::string& p, double fraction) {
            if (p == phase && fraction >= at)
                throw std::runtime_error("interrupted");
        };
        return o;
    };
    const struct {
        const char* phase;
        double at;
    } moments[] = {{"schema", 0},   {"schema", 1},  {"catalogue", 0},
                   {"labels", 0.5}, {"indexes", 0}, {"statistics", 1}};

    // A database without the host: a failed first load leaves not even the personality.
    const std::string empty = host_test::catalogue(c.get());
    for (const auto& m : moments) {
        SCOPED_TRACE(std::string(m.phase) + " " + std::to_string(m.at));
        EXPECT_THROW(postgres::makeSampleDatabase(scratch.uri(), failingAt(m.phase, m.at), false),
                     std::runtime_error);
        EXPECT_EQ(host_test::catalogue(c.get()), empty);
    }
    // A schema of the host's name, and nothing else: refused, and nothing installed first.
    host_test::pgExec(c.get(), "CREATE SCHEMA karvo");
    const std::string foreign = host_test::catalogue(c.get());
    try {
        postgres::makeSampleDatabase(scratch.uri(), sample(100), false);
        ADD_FAILURE() << "a database holding a host schema was loaded without --force";
    } catch (const karvo::host::HostDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("already holds a host database"), std::string::npos) << e.what();
    }
    EXPECT_EQ(host_test::catalogue(c.get()), foreign);
    host_test::pgExec(c.get(), "DROP SCHEMA karvo");

    // A plant: kept without --force, kept by a replacement that fails at any moment.
    postgres::makeSampleDatabase(scratch.uri(), sample(100), false);
    EXPECT_EQ(labelCount(c.get()), "104");
    const std::string plant = host_test::catalogue(c.get());
    EXPECT_THROW(postgres::makeSampleDatabase(scratch.uri(), sample(200), false),
                 karvo::host::HostDatabaseError);
    for (const auto& m : moments) {
        SCOPED_TRACE(std::string("replacing, ") + m.phase + " " + std::to_string(m.at));
        EXPECT_THROW(postgres::makeSampleDatabase(scratch.uri(), failingAt(m.phase, m.at), true),
                     std::runtime_error);
        EXPECT_EQ(host_test::catalogue(c.get()), plant);
        EXPECT_EQ(labelCount(c.get()), "104") << "a failed replacement keeps the old plant";
    }
    postgres::makeSampleDatabase(scratch.uri(), sample(200), true);
    EXPECT_EQ(labelCount(c.get()), "208");
}
