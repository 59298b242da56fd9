// What must read the same whichever engine holds the host's database, and what only the server has:
// its snapshot, its connection failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/base/day_count.h"
#include "platform/sql/sql.h"
#include "sql_fixture.h"

using est03::base::dayCount;
using est03::sql::Database;
using est03::sql::DatabaseError;
using est03::sql::Query;
using est03::sql::ReadSnapshot;
using est03::sql::Value;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::ThrowsMessage;

namespace {

class EngineTest : public EngineFixture<> {
protected:
    void SetUp() override {
        EngineFixture<>::SetUp();
        if (IsSkipped())
            return;
        db_ = std::make_unique<Database>("Data_Base");
        host_->adoptInto(*db_);
        if (engine() == Engine::Sqlite)
            host_->exec("CREATE TABLE MOVIMENTO (QUANDO DATE, QUANTO NUMBER, NOME VARCHAR2(40), DADOS BLOB)");
        else
            host_->exec("CREATE TABLE movimento (quando timestamp(0), quanto numeric, nome varchar(40), "
                        "dados bytea)");
    }
    void TearDown() override {
        db_.reset();
        EngineFixture<>::TearDown();
    }

    // Writes one row through the data layer and reads it back.
    Query& roundTrip(const Value& quando, const Value& quanto, const Value& nome, const Value& dados) {
        Query insert;
        insert.setSql(
            "INSERT INTO MOVIMENTO (QUANDO, QUANTO, NOME, DADOS) VALUES (:quando, :quanto, :nome, :dados)");
        insert.bind("quando", quando);
        insert.bind("quanto", quanto);
        insert.bind("nome", nome);
        insert.bind("dados", dados);
        insert.execSQL();
        EXPECT_EQ(insert.rowsAffected(), 1);
        read_.setSql("SELECT QUANDO, QUANTO, NOME, DADOS FROM MOVIMENTO");
        read_.open();
        EXPECT_FALSE(read_.eof());
        return read_;
    }

    std::unique_ptr<Database> db_;
    Query read_;
};
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, kEngines, engineCaseName);

TEST_P(EngineTest, DatesComeBackAsTheSameDayCounts) {
    const double cases[] = {
        45000,                              // 15/03/2023
        dayCount(2023, 3, 16, 6, 0, 0),     // a time of day
        dayCount(2023, 3, 16, 23, 59, 59),  // the last second of a day
        dayCount(1899, 12, 31, 12, 0, 0),   // just after day 0
        dayCount(1899, 12, 29, 6, 0, 0),    // just before: the fraction still moves forward
        dayCount(1850, 6, 15, 13, 45, 30),  // before 1900
        dayCount(1600, 2, 29),              // a leap day of the old centuries
        dayCount(9999, 12, 31, 23, 59, 59), // the end of the calendar
    };
    for (const double day : cases) {
        SCOPED_TRACE(est03::base::formatDateTime(day));
        host_->exec("DELETE FROM MOVIMENTO");
        Query& q = roundTrip(Value::dateTime(day), Value::null(), Value::null(), Value::null());
        EXPECT_EQ(q.fieldByName("QUANDO"), Value::dateTime(day));
    }
    // a bound date compares with the stored one
    Query q;
    q.setSql("SELECT count(*) N FROM MOVIMENTO WHERE QUANDO = :d");
    q.bindDateTime("d", cases[7]);
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 1);
}

TEST_P(EngineTest, NumbersComeBackAsFloatingPointWhateverWasBound) {
    const Value cases[][2] = {
        {Value::integer(42), Value::number(42)},
        {Value::number(12.5), Value::number(12.5)},
        {Value::number(0.1), Value::number(0.1)},
        {Value::number(-7.125), Value::number(-7.125)},
        {Value::number(123456789.123), Value::number(123456789.123)},
        {Value::number(1e15), Value::number(1e15)},
        {Value::integer(-9007199254740992LL), Value::number(-9007199254740992.0)},
        {Value::text("3.5"), Value::number(3.5)}, // a text with a decimal point into a number column
    };
    for (const auto& [bound, read] : cases) {
        SCOPED_TRACE(bound.asText());
        host_->exec("DELETE FROM MOVIMENTO");
        Query& q = roundTrip(Value::null(), bound, Value::null(), Value::null());
        EXPECT_EQ(q.fieldByName("QUANTO"), read);
    }
}

TEST_P(EngineTest, TextsBlobsAndNullsComeBackAsBound) {
    std::vector<unsigned char> allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.push_back(static_cast<unsigned char>(b));
    Query& q =
        roundTrip(Value::null(), Value::null(), Value::text("d'água ção \"x\" :y"), Value::blob(allBytes));
    EXPECT_EQ(q.fieldByName("NOME"), Value::text("d'água ção \"x\" :y"));
    EXPECT_EQ(q.fieldByName("DADOS"), Value::blob(allBytes));
    EXPECT_TRUE(q.fieldByName("QUANDO").isNull());
    EXPECT_TRUE(q.fieldByName("QUANTO").isNull());
}

TEST_P(EngineTest, NullsOfEveryKindAreTypedByTheirPlace) {
    // A NULL where the server cannot tell the type from the place, then the same text with values of
    // each kind: every combination runs.
    Query q;
    q.setSql("SELECT count(*) N FROM PRODUTO WHERE (:a IS NULL OR CODIGO = :a) AND (:t IS NULL OR DESCRICAO "
             "= :t)");
    struct Case {
        Value a, t;
        int rows;
    };
    const Case cases[] = {
        {Value::null(), Value::null(), 3},        {Value::number(1), Value::null(), 1},
        {Value::null(), Value::text("COXAO"), 1}, {Value::integer(2), Value::text("COXAO"), 0},
        {Value::null(), Value::null(), 3}, // the first form again, from the cache
    };
    for (const auto& c : cases) {
        q.bind("a", c.a);
        q.bind("t", c.t);
        q.open();
        EXPECT_EQ(q.fieldByName("N").asInteger(), c.rows) << c.a.asText() << "/" << c.t.asText();
    }
}

// A list travels with the statement as Oracle reads a bound collection: membership and a table of its
// members. Each engine gets it in its own form (an array on the server, JSON in the file).
TEST_P(EngineTest, BoundListsAreReadAsOracleReadsACollection) {
    const auto numbers = [](std::initializer_list<double> v) {
        std::vector<Value> items;
        for (double d : v)
            items.push_back(Value::number(d));
        return Value::list(items);
    };
    const auto texts = [](std::initializer_list<std::string> v) {
        std::vector<Value> items;
        for (const std::string& t : v)
            items.push_back(Value::text(t));
        return Value::list(items);
    };
    const std::string longText(4000, 'x');
    host_->exec(engine() == Engine::Sqlite
                    ? "INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (4, 'd''água \"x\" \\ ção')"
                    : "INSERT INTO produto (codigo, descricao) VALUES (4, 'd''água \"x\" \\ ção')");
    host_->exec((engine() == Engine::Sqlite ? "INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (5, '"
                                            : "INSERT INTO produto (codigo, descricao) VALUES (5, '") +
                longText.substr(0, 40) + "')");
    struct Case {
        const char* where;
        Value list;
        const char* codes; // the products found, in code order
    };
    const Case cases[] = {
        {"CODIGO IN (SELECT COLUMN_VALUE FROM TABLE(:l))", numbers({3, 1}), "1,3"},
        {"CODIGO IN (SELECT COLUMN_VALUE FROM TABLE(:l))", numbers({2.5, 9}), ""},
        {"CODIGO IN (SELECT COLUMN_VALUE FROM TABLE(:l))", Value::list({}), ""},
        {"CODIGO NOT IN (SELECT COLUMN_VALUE FROM TABLE(:l))", numbers({3, 1}), "2,4,5"},
        {"CODIGO NOT IN (SELECT COLUMN_VALUE FROM TABLE(:l))", Value::list({}), "1,2,3,4,5"},
        // a NULL member: NOT IN is unknown for every row, as in Oracle
        {"CODIGO NOT IN (SELECT COLUMN_VALUE FROM TABLE(:l))", Value::list({Value::number(1), Value::null()}),
         ""},
        {"DESCRICAO IN (SELECT COLUMN_VALUE FROM TABLE(:l))", texts({"COXAO", "PICANHA", "NADA"}), "1,3"},
        {"DESCRICAO IN (SELECT COLUMN_VALUE FROM TABLE(:l))", texts({"d'água \"x\" \\ ção"}), "4"},
        {"DESCRICAO IN (SELECT COLUMN_VALUE FROM TABLE(:l))", texts({longText.substr(0, 40), longText}), "5"},
        // '' is NULL in a list as anywhere: it matches nothing
        {"DESCRICAO IN (SELECT COLUMN_VALUE FROM TABLE(:l))", texts({""}), ""},
        {"DATA_PRODUCAO IN (SELECT COLUMN_VALUE FROM TABLE(:l))",
         Value::list({Value::dateTime(45001.25), Value::dateTime(45002)}), "2,3"},
        // the list as a table, joined and counted
        {"CODIGO = (SELECT MAX(COLUMN_VALUE) FROM TABLE(:l))", numbers({2, 1}), "2"},
        {"EXISTS (SELECT 1 FROM TABLE(:l) L WHERE L.COLUMN_VALUE = PRODUTO.CODIGO * 10)", numbers({20, 30}),
         "2,3"},
    };
    Query q;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " with " + c.list.asText());
        q.setSql(std::string("SELECT CODIGO FROM PRODUTO WHERE ") + c.where + " ORDER BY CODIGO");
        q.bind("l", c.list);
        q.open();
        std::string codes;
        for (; !q.eof(); q.next())
            codes += (codes.empty() ? "" : ",") + q.field(0).asText();
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_P(EngineTest, ColumnNamesReadAsTheHostFoldsThem) {
    Query q;
    q.setSql(
        "SELECT CODIGO, descricao, PESO Kilos, PESO AS \"Peso Exato\", count(*) OVER () QTD FROM PRODUTO");
    q.open();
    std::vector<std::string> names;
    for (int i = 0; i < q.fieldCount(); ++i)
        names.push_back(q.fieldName(i));
    if (engine() == Engine::Sqlite)
        EXPECT_EQ(names, (std::vector<std::string>{"CODIGO", "DESCRICAO", "Kilos", "Peso Exato", "QTD"}));
    else // the server folds every unquoted name: upper case here, as Oracle shows them
        EXPECT_EQ(names, (std::vector<std::string>{"CODIGO", "DESCRICAO", "KILOS", "Peso Exato", "QTD"}));
    EXPECT_TRUE(q.hasField("kilos"));
}

TEST_P(EngineTest, LargeResultIsReadWhileOtherStatementsRunBesideIt) {
    constexpr int kRows = 2500; // more than one batch of the server's cursor
    if (engine() == Engine::Sqlite)
        host_->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500)"
                    " INSERT INTO MOVIMENTO (QUANTO) SELECT i FROM n");
    else
        host_->exec("INSERT INTO movimento (quanto) SELECT i FROM generate_series(1, 2500) i");
    Query master, detail;
    master.setSql("SELECT QUANTO FROM MOVIMENTO ORDER BY QUANTO");
    detail.setSql("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = :c");
    master.open();
    long long sum = 0, details = 0;
    int rows = 0;
    for (; !master.eof(); master.next()) {
        ++rows;
        sum += master.field(0).asInteger();
        if (rows % 500 == 1) {
            detail.bindInteger("c", rows % 3 + 1);
            detail.open();
            details += !detail.eof();
            detail.close();
        }
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(sum, 1LL * kRows * (kRows + 1) / 2);
    EXPECT_EQ(details, 5);
    master.first(); // read again from the start
    EXPECT_EQ(master.field(0).asInteger(), 1);
    master.close();

    // one text whose results grow and shrink: every size reads whole, whichever way it is read
    Query sized;
    sized.setSql("SELECT QUANTO FROM MOVIMENTO WHERE QUANTO <= :n ORDER BY QUANTO");
    for (const int n : {10, 10, 2500, 2500, 999, 1000, 1001, 1001, 0}) {
        sized.bindInteger("n", n);
        sized.open();
        int count = 0, last = 0;
        for (; !sized.eof(); sized.next()) {
            ++count;
            last = static_cast<int>(sized.field(0).asInteger());
        }
        EXPECT_EQ(count, n);
        EXPECT_EQ(last, n);
    }
}

// ---- the server only ----

class ServerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        writer_ = PQconnectdb(host_->target().c_str());
        ASSERT_EQ(PQstatus(writer_), CONNECTION_OK);
    }
    void TearDown() override {
        PQfinish(writer_);
        EngineTest::TearDown();
    }
    // Another workstation writing while the report reads.
    void write(const std::string& sql) {
        PGresult* r = PQexec(writer_, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    int count(const char* sql) {
        Query q;
        q.setSql(sql);
        q.open();
        return static_cast<int>(q.field(0).asInteger());
    }
    PGconn* writer_ = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Engines, ServerTest, ::testing::Values(Engine::Postgres), engineCaseName);

TEST_P(ServerTest, ARunReadsOneSnapshotWhileOthersWrite) {
    host_->exec("CREATE TEMP TABLE clausula_in (chave numeric)"); // the session's private rows
    Query master;
    {
        ReadSnapshot snapshot;
        EXPECT_TRUE(snapshot.active());
        EXPECT_EQ(count("SELECT count(*) FROM PRODUTO"), 3);
        master.setSql("SELECT CODIGO FROM PRODUTO ORDER BY CODIGO");
        master.open();
        write("INSERT INTO produto (codigo) VALUES (4)");
        write("DELETE FROM produto WHERE codigo = 1");
        // what was committed meanwhile is not seen by this run
        EXPECT_EQ(count("SELECT count(*) FROM PRODUTO"), 3);
        EXPECT_EQ(count("SELECT count(*) FROM PRODUTO WHERE CODIGO = 1"), 1);
        // the run writes its private rows, and only those
        Query keys;
        keys.setSql("INSERT INTO CLAUSULA_IN (CHAVE) VALUES (:k)");
        keys.bindInteger("k", 7);
        keys.execSQL();
        EXPECT_EQ(count("SELECT count(*) FROM CLAUSULA_IN"), 1);
        keys.setSql("DELETE FROM PRODUTO");
        EXPECT_THAT([&] { keys.execSQL(); }, ThrowsMessage<DatabaseError>(HasSubstr("read-only")));
    }
    // a result still open when the run ended reads on, from the run's snapshot
    std::vector<long long> codes;
    for (; !master.eof(); master.next())
        codes.push_back(master.field(0).asInteger());
    EXPECT_EQ(codes, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(PQtransactionStatus(host_->postgres()), PQTRANS_IDLE);
    EXPECT_EQ(count("SELECT count(*) FROM PRODUTO"), 3); // 2, 3 and 4 now
    EXPECT_EQ(count("SELECT count(*) FROM PRODUTO WHERE CODIGO = 4"), 1);
}

// A load replaces the host's tables (drop, create, fill) while a run starts: the run waits for the
// load's commit and reads the new rows, never the empty tables a snapshot taken before that commit shows.
TEST_P(ServerTest, ARunThatWaitsForALoadReadsWhatTheLoadCommitted) {
    host_->exec("CREATE SCHEMA loja; CREATE TABLE loja.estoque (caixa numeric);"
                "INSERT INTO loja.estoque SELECT generate_series(1, 3)");
    db_.reset();
    db_ = std::make_unique<Database>("Data_Base");
    db_->setSchemas({"LOJA"});
    host_->adoptInto(*db_);
    write("BEGIN; DROP TABLE loja.estoque; CREATE TABLE loja.estoque (caixa numeric);"
          "INSERT INTO loja.estoque SELECT generate_series(1, 5)");
    auto run = std::async(std::launch::async, [this] {
        ReadSnapshot snapshot;
        return count("SELECT count(*) FROM LOJA.ESTOQUE");
    });
    bool waiting = false;
    for (int i = 0; i < 200 && !waiting; ++i) {
        PGresult* r = PQexec(writer_, "SELECT count(*) FROM pg_locks WHERE NOT granted");
        waiting = std::string(PQgetvalue(r, 0, 0)) != "0";
        PQclear(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(waiting) << "the run did not wait for the load";
    write("COMMIT");
    EXPECT_EQ(run.get(), 5);
}

TEST_P(ServerTest, ASnapshotInsideTheCallersTransactionLeavesItAlone) {
    host_->exec("BEGIN");
    {
        ReadSnapshot snapshot;
        EXPECT_FALSE(snapshot.active());
    }
    EXPECT_EQ(PQtransactionStatus(host_->postgres()), PQTRANS_INTRANS);
    host_->exec("ROLLBACK");
}

TEST_P(ServerTest, AFailedStatementEndsTheSnapshotWithoutLeavingTheTransactionOpen) {
    {
        ReadSnapshot snapshot;
        Query q;
        q.setSql("SELECT NO_SUCH_COLUMN FROM PRODUTO");
        EXPECT_THROW(q.open(), DatabaseError);
    }
    EXPECT_EQ(PQtransactionStatus(host_->postgres()), PQTRANS_IDLE);
    EXPECT_EQ(count("SELECT count(*) FROM PRODUTO"), 3);
}

TEST_P(ServerTest, TheSessionLostInTheMiddleOfAResultFailsItsStatements) {
    host_->exec("INSERT INTO movimento (quanto) SELECT i FROM generate_series(1, 5000) i");
    Query q;
    q.setSql("SELECT QUANTO FROM MOVIMENTO");
    ReadSnapshot snapshot;
    q.open();
    // the server ends the session, as a stopped server or a killed backend does
    PGresult* killed = PQexec(
        writer_,
        ("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(host_->postgres())) + ")").c_str());
    EXPECT_EQ(PQresultStatus(killed), PGRES_TUPLES_OK) << PQresultErrorMessage(killed);
    PQclear(killed);
    auto readAll = std::async(std::launch::async, [&q] {
        for (; !q.eof(); q.next()) {
        }
    });
    ASSERT_EQ(readAll.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the read hangs";
    EXPECT_THROW(readAll.get(), DatabaseError);
    Query other;
    other.setSql("SELECT CODIGO FROM PRODUTO");
    EXPECT_THROW(other.open(), DatabaseError);
}

// A session the server ended (as a standby ends one that holds back its replay) is opened again: an own
// connection from its parameters (its after-connect hook runs again), an adopted one by its adopter.
TEST_P(ServerTest, ALostSessionIsOpenedAgainByWhoeverOwnsIt) {
    auto kill = [this](PGconn* session) {
        PGresult* r = PQexec(
            writer_,
            ("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(session)) + ", 10000)").c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        PQclear(r);
    };
    Database own("Own");
    own.setParams({"DATABASE=" + host_->target()});
    int connects = 0;
    own.afterConnect = [&connects](Database&) { ++connects; };
    Query q(own);
    q.setSql("SELECT CODIGO FROM PRODUTO WHERE CODIGO = 2");
    q.open();
    EXPECT_TRUE(own.reopenIfLost()); // nothing lost: nothing done
    EXPECT_EQ(connects, 1);
    kill(own.postgresHandle());
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_TRUE(own.reopenIfLost());
    EXPECT_EQ(connects, 2);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);

    // The fixture's adopted handle: without a way to open it again the loss is final; with one, the
    // adopter's new handle is taken.
    kill(host_->postgres());
    EXPECT_THROW(count("SELECT count(*) FROM PRODUTO"), DatabaseError);
    EXPECT_FALSE(db_->reopenIfLost());
    PGconn* fresh = PQconnectdb(host_->target().c_str());
    db_->adoptHandle(fresh);
    kill(fresh);
    EXPECT_THROW(count("SELECT count(*) FROM PRODUTO"), DatabaseError);
    PGconn* again = PQconnectdb(host_->target().c_str());
    db_->reopenHandle = [again](Database& d) { d.adoptHandle(again); };
    EXPECT_TRUE(db_->reopenIfLost());
    EXPECT_EQ(count("SELECT count(*) FROM PRODUTO"), 3);
    db_->close();
    PQfinish(fresh);
    PQfinish(again);
}

TEST_P(ServerTest, ConnectionFailuresSaySoWithoutThePassword) {
    Database own("Own");
    Query q(own);
    q.setSql("SELECT CODIGO FROM PRODUTO");
    struct Case {
        std::vector<std::string> params;
        const char* reason;
    };
    std::string server = host_->target(); // without its user: the login is the parameter list's
    server.erase(server.find("&user="));
    const Case cases[] = {
        // no server where the URI points
        {{"DATABASE=postgresql://est03:S3cretPw@/est03?host=/nonexistent/folder"}, "/nonexistent/folder"},
        {{"DATABASE=host=/nonexistent/folder dbname=est03 password=S3cretPw"}, "/nonexistent/folder"},
        // the server refuses the login; the password came from the deployment settings
        {{"DATABASE=" + server, "USER NAME=no_such_role", "PASSWORD=S3cretPw"}, "no_such_role"},
        {{"DATABASE=" + HostDatabase::uriOf("no_such_database"), "PASSWORD=S3cretPw"}, "no_such_database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        own.setParams(c.params);
        EXPECT_THAT([&q] { q.open(); },
                    ThrowsMessage<DatabaseError>(AllOf(HasSubstr("Cannot connect 'Own'"), HasSubstr(c.reason),
                                                       Not(HasSubstr("S3cretPw")))));
        EXPECT_FALSE(own.connected());
    }
    // a connection string that names its own user wins over the parameter list
    own.setParams({"DATABASE=" + server + "&user=est03", "USER NAME=no_such_role", "PASSWORD=S3cretPw"});
    q.open();
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 1);
}

} // namespace
