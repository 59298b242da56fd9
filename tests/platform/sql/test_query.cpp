#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <cmath>

#include "platform/base/ascii_text.h"
#include "platform/base/run_progress.h"
#include "platform/sql/sql.h"
#include "sql_fixture.h"
#include "tests/platform/files/files_test_support.h"

using est03::sql::Database;
using est03::sql::DatabaseError;
using est03::sql::Query;
using est03::sql::Value;
using ::testing::HasSubstr;
using ::testing::ResultOf;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// The server folds unquoted names to lower case in its messages.
auto hasSubstrIgnoringCase(const std::string& part) {
    return ResultOf([](const std::string& s) { return est03::base::upperAscii(s); },
                    HasSubstr(est03::base::upperAscii(part)));
}

template <typename Param = Engine> class QueryFixture : public EngineFixture<Param> {
protected:
    void SetUp() override {
        EngineFixture<Param>::SetUp();
        if (this->IsSkipped())
            return;
        db_ = std::make_unique<Database>("Data_Base");
        this->host_->adoptInto(*db_);
    }
    void TearDown() override {
        db_.reset();
        EngineFixture<Param>::TearDown();
    }
    std::unique_ptr<Database> db_;
};

class QueryTest : public QueryFixture<> {};
INSTANTIATE_TEST_SUITE_P(Engines, QueryTest, kEngines, engineCaseName);

// Cases of the Oracle dialect itself, through each engine's personality.
class OracleQueryTest : public QueryFixture<> {};
INSTANTIATE_TEST_SUITE_P(Engines, OracleQueryTest, kEngines, engineCaseName);

TEST_P(QueryTest, FieldsAreTypedAsTheConnectionDeliversThem) {
    Query q;
    q.setSql("SELECT CODIGO, DESCRICAO, PESO, DATA_PRODUCAO, FOTO, OBS FROM PRODUTO WHERE CODIGO = :c");
    q.bindDouble("c", 1);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldCount(), 6);
    EXPECT_EQ(q.fieldName(2), "PESO");
    // numbers are floating point, integral ones included
    EXPECT_EQ(q.fieldByName("CODIGO").type(), Value::Type::Double);
    EXPECT_EQ(q.fieldByName("codigo"), Value::number(1));
    EXPECT_EQ(q.fieldByName("Peso"), Value::number(12.5));
    EXPECT_EQ(q.fieldByName("DESCRICAO"), Value::text("PICANHA"));
    EXPECT_EQ(q.fieldByName("DATA_PRODUCAO"), Value::dateTime(45000));
    EXPECT_EQ(q.fieldByName("DATA_PRODUCAO").asText(), "15/03/2023");
    EXPECT_EQ(q.fieldByName("FOTO"), Value::blob({0x42, 0x4d}));
    EXPECT_TRUE(q.fieldByName("OBS").isNull());
    EXPECT_TRUE(q.hasField("obs"));
    EXPECT_FALSE(q.hasField("NOPE"));
    EXPECT_THAT([&q] { q.fieldByName("NOPE"); },
                ThrowsMessage<DatabaseError>(StrEq("Field 'NOPE' not found")));
}

TEST_P(QueryTest, RowsAreWalkedAndRewound) {
    Query q;
    q.setSql("SELECT CODIGO, DATA_PRODUCAO FROM PRODUTO ORDER BY CODIGO");
    q.open();
    std::vector<std::string> seen;
    for (; !q.eof(); q.next())
        seen.push_back(q.field(0).asText() + " " + q.field(1).asText());
    EXPECT_EQ(seen, (std::vector<std::string>{"1 15/03/2023", "2 16/03/2023 06:00:00", "3 17/03/2023"}));
    q.next(); // past the end stays at the end
    EXPECT_TRUE(q.eof());
    q.first();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 1);

    q.close();
    q.close(); // closing twice is harmless
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.fieldByName("CODIGO"), DatabaseError);
}

TEST_P(QueryTest, EmptyResultIsAtEndWithNullFields) {
    Query q;
    q.setSql("SELECT CODIGO FROM PRODUTO WHERE CODIGO = :c");
    q.bindDouble("c", 99);
    q.open();
    EXPECT_TRUE(q.active());
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.fieldByName("CODIGO").isNull());
    q.first();
    EXPECT_TRUE(q.eof());
}

TEST_P(QueryTest, ValuesStayWithTheirNamesWhenTheTextChanges) {
    Query q;
    q.setSql("SELECT CODIGO FROM PRODUTO WHERE CODIGO = :A OR CODIGO = :B");
    q.bindDouble("A", 1);
    q.bindDouble("b", 2);
    q.setLines({"SELECT CODIGO FROM PRODUTO", "WHERE CODIGO = :B", "OR CODIGO = :C"});
    ASSERT_EQ(q.params().size(), 2u);
    EXPECT_EQ(q.params()[0].name, "B");
    EXPECT_TRUE(q.params()[0].bound);
    EXPECT_EQ(q.param("b").value, Value::number(2));
    EXPECT_FALSE(q.param("C").bound);
    EXPECT_FALSE(q.hasParam("A"));
    EXPECT_THROW(q.bindDouble("A", 5), DatabaseError);

    // an unbound parameter is NULL: only the row of B
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 2);
    q.next();
    EXPECT_TRUE(q.eof());

    // A comes back with the value it had when it left
    q.addLine("OR CODIGO = :a");
    EXPECT_EQ(q.param("A").value, Value::number(1));
    EXPECT_EQ(q.sql(), "SELECT CODIGO FROM PRODUTO\nWHERE CODIGO = :B\nOR CODIGO = :C\nOR CODIGO = :a");
}

TEST_P(QueryTest, EmptyTextBindsNull) {
    Query q;
    q.setSql("SELECT count(*) N FROM PRODUTO WHERE OBS IS NULL AND :t IS NULL");
    q.bindText("t", "");
    EXPECT_TRUE(q.param("t").value.isNull());
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 2);
    q.bindText("t", "x");
    q.open(); // opening again runs the statement again
    EXPECT_EQ(q.fieldByName("N").asInteger(), 0);
}

TEST_P(QueryTest, BindingNeedsAParameterOfTheTextAndAFiniteNumber) {
    Query q;
    q.setSql("SELECT CODIGO FROM PRODUTO WHERE CODIGO = :c");
    EXPECT_THAT([&q] { q.bindText("X", "1"); },
                ThrowsMessage<DatabaseError>(StrEq("Parameter 'X' not found")));
    EXPECT_THROW(q.bindDouble("c", std::nan("")), DatabaseError);
    EXPECT_THROW(q.bindDateTime("c", HUGE_VAL), DatabaseError);
    EXPECT_FALSE(q.param("c").bound);
}

TEST_P(QueryTest, BeforeOpenRunsFirstAndMayRewriteTheText) {
    Query q;
    q.setSql("SELECT CODIGO FROM PRODUTO");
    int runs = 0;
    q.beforeOpen = [&](Query& self) {
        ++runs;
        self.setSql("SELECT CODIGO FROM PRODUTO WHERE CODIGO = :k");
        self.bindInteger("k", 3);
    };
    q.open();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 3);
    q.execSQL(); // statements without rows do not run the builders
    EXPECT_EQ(runs, 1);
}

TEST_P(QueryTest, ExecSqlReportsRowsAffected) {
    Query q;
    q.setSql("UPDATE PRODUTO SET OBS = :o WHERE PESO > :p");
    q.bindText("o", "pesado");
    q.bindDouble("p", 10);
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 2);
    EXPECT_FALSE(q.active());
    q.setSql("DELETE FROM LOG_HOOK");
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 0);
}

TEST_P(QueryTest, TwoStatementsWithTheSameTextReadSideBySide) {
    Query outer, inner;
    const std::string text = "SELECT CODIGO FROM PRODUTO WHERE CODIGO >= :from ORDER BY CODIGO";
    outer.setSql(text);
    inner.setSql(text);
    outer.bindDouble("from", 1);
    inner.bindDouble("from", 2);
    outer.open();
    std::vector<std::string> pairs;
    for (; !outer.eof(); outer.next()) {
        inner.open();
        pairs.push_back(outer.field(0).asText() + "/" + inner.field(0).asText());
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"1/2", "2/2", "3/2"}));
    EXPECT_EQ(db_->cacheStats().prepared, 2u);
}

TEST_P(QueryTest, TheLeastRecentlyUsedStatementsAreFinalisedFirst) {
    // One more statement than the cache keeps, with the first one used again half way: it stays, and the
    // oldest of the others is the one prepared again.
    auto run = [](int n) {
        Query q;
        q.setSql("SELECT CODIGO + " + std::to_string(n - 1) + " N FROM PRODUTO WHERE CODIGO = 1");
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), n);
    };
    db_->clearCaches();
    constexpr int kKept = 128;
    for (int n = 0; n < kKept; ++n)
        run(n);
    run(0);
    run(kKept); // the cache is full: statement 1 goes
    EXPECT_EQ(db_->cacheStats().idle, std::size_t(kKept));
    const auto before = db_->cacheStats();
    run(0);
    EXPECT_EQ(db_->cacheStats().reused - before.reused, 1u);
    run(1);
    EXPECT_EQ(db_->cacheStats().prepared - before.prepared, 1u);
}

TEST_P(QueryTest, PreparedStatementsAreReusedByText) {
    const auto before = db_->cacheStats();
    for (int i = 0; i < 5; ++i) {
        Query q;
        q.setSql("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = :c");
        q.bindDouble("c", i % 3 + 1);
        q.open();
        // a statement from the cache carries no value of its previous use
        EXPECT_EQ(q.fieldByName("DESCRICAO").asText(),
                  (std::vector<std::string>{"PICANHA", "ALCATRA", "COXAO"}[i % 3]));
    }
    const auto after = db_->cacheStats();
    EXPECT_EQ(after.prepared - before.prepared, 1u);
    EXPECT_EQ(after.reused - before.reused, 4u);

    // a reused statement whose parameter was left unbound gets NULL, not the previous value
    Query q;
    q.setSql("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = :c");
    q.open();
    EXPECT_TRUE(q.eof());
}

TEST_P(OracleQueryTest, OracleTextRunsThroughTheEnginePersonality) {
    Query q;
    q.setSql("SELECT NVL(OBS, 'vazio') O, DECODE(:k, 1, 'um', 'outro') D FROM PRODUTO WHERE CODIGO = :k");
    q.bindDouble("k", 1);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("O").asText(), "vazio");
    EXPECT_EQ(q.fieldByName("D").asText(), "um");

    q.setSql("SELECT 7 X FROM DUAL");
    q.open();
    EXPECT_EQ(q.fieldByName("X"), Value::number(7));
}

TEST_P(OracleQueryTest, AnonymousBlockRunsEveryStatementWithItsOwnParameters) {
    Query q;
    q.setSql("BEGIN\n"
             "  INSERT INTO LOG_HOOK (TEXTO) VALUES (:primeiro);\n"
             "  INSERT INTO LOG_HOOK (TEXTO) VALUES (:segundo);\n"
             "  DELETE FROM LOG_HOOK WHERE TEXTO = :primeiro;\n"
             "END;");
    EXPECT_EQ(q.params().size(), 2u);
    q.bindText("primeiro", "a");
    q.bindText("segundo", "b");
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 3);
    EXPECT_EQ(host_->count("LOG_HOOK"), 1);
    EXPECT_EQ(host_->count("LOG_HOOK WHERE TEXTO = 'b'"), 1);
}

struct BadStatement {
    const char* text;
    const char* messagePart;
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const BadStatement& c, std::ostream* os) {
    *os << c.text;
}

class QueryErrors : public QueryFixture<std::tuple<Engine, BadStatement>> {};

TEST_P(QueryErrors, FailWithTheEngineMessage) {
    const BadStatement& bad = std::get<1>(GetParam());
    Query q;
    q.setSql(bad.text);
    EXPECT_THAT([&q] { q.open(); }, ThrowsMessage<DatabaseError>(hasSubstrIgnoringCase(bad.messagePart)));
    EXPECT_FALSE(q.active());
    // nothing is left checked out: the same statement object works afterwards
    q.setSql("SELECT CODIGO FROM PRODUTO");
    q.open();
    EXPECT_FALSE(q.eof());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, QueryErrors,
    ::testing::Combine(kEngines,
                       ::testing::Values(BadStatement{"SELEC CODIGO FROM PRODUTO", "SELEC"},
                                         BadStatement{"SELECT CODIGO FROM NO_SUCH_TABLE", "NO_SUCH_TABLE"},
                                         BadStatement{"SELECT NO_SUCH_COLUMN FROM PRODUTO", "NO_SUCH_COLUMN"},
                                         BadStatement{"SELECT NO_SUCH_FUNCTION(1) FROM PRODUTO",
                                                      "NO_SUCH_FUNCTION"},
                                         BadStatement{"", "statement"})));

} // namespace

namespace {
// A watcher that lets the run go on `allowed` times, then cancels as the user's Cancel would.
struct CancellingWatcher : est03::base::RunProgress {
    int allowed = 0;
    int told = 0;
    void progress(est03::base::ProgressStage, int, int) override {
        if (++told > allowed)
            throw est03::base::RunCancelled();
    }
};
} // namespace

// A statement that runs for seconds inside the engine (an aggregate over the whole stock) can be
// cancelled while it runs, on its own and inside a run's snapshot (on the server a cursor's statement runs
// at its first fetch there); the connection serves the next statement as before.
TEST_P(QueryTest, ACancelReachesAStatementWhileTheEngineRunsIt) {
    // Seconds of work either way: the file engine counts, the server sleeps (a count of the same size
    // would take it minutes to run to its end if the Cancel did not reach it).
    const char* kLong =
        GetParam() == Engine::Sqlite
            ? "SELECT COUNT(*) AS N FROM (WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C "
              "WHERE I < 50000000) SELECT I FROM C)"
            : "SELECT COUNT(*) AS N FROM GENERATE_SERIES(1, 3) G(I), LATERAL (SELECT PG_SLEEP(20)) S";
    for (const bool inSnapshot : {false, true}) {
        SCOPED_TRACE(inSnapshot ? "inside a run's snapshot" : "on its own");
        CancellingWatcher watcher;
        {
            est03::base::ProgressScope scope(&watcher);
            std::optional<est03::sql::ReadSnapshot> snapshot;
            if (inSnapshot)
                snapshot.emplace(*db_);
            Query q;
            q.setSql(kLong);
            EXPECT_THROW(q.open(), est03::base::RunCancelled);
            EXPECT_GE(watcher.told, 1);
        }
        Query after;
        after.setSql("SELECT COUNT(*) AS N FROM PRODUTO");
        after.open();
        EXPECT_GE(after.fieldByName("N").asInteger(), 1);
    }
    // Without a watcher the statement runs to its end untouched.
    Query quick;
    quick.setSql("SELECT COUNT(*) AS N FROM (WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C "
                 "WHERE I < 1000) SELECT I FROM C) T");
    quick.open();
    EXPECT_EQ(quick.fieldByName("N").asInteger(), 1000);
}

namespace {

// Migrated data often holds Latin-1 bytes where UTF-8 belongs; every output (a workbook's XML, a PDF, a
// CSV) needs UTF-8, so the driver reads such text once, the same way for all of them.
TEST_P(QueryTest, TextThatIsNotUtf8IsReadAsLatin1) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the server keeps its text valid in its own encoding";
    struct Case {
        const char* stored; // as hex, so that the bytes reach the file as they are
        const char* read;
    };
    const Case cases[] = {
        {"506963616E68612056E163756F", "Picanha V\xC3\xA1"
                                       "cuo"}, // Latin-1
        {"506963616E68612056C3A163756F", "Picanha V\xC3\xA1"
                                         "cuo"},          // UTF-8 as it should be
        {"43C3A26D61726120E9", "C\xC3\xA2mara \xC3\xA9"}, // both in one text
    };
    for (const Case& c : cases) {
        host_->exec(std::string("UPDATE PRODUTO SET DESCRICAO = CAST(X'") + c.stored +
                    "' AS TEXT) WHERE CODIGO = 1");
        Query q(*db_);
        q.setSql("SELECT DESCRICAO, DESCRICAO || '!' MARCADA FROM PRODUTO WHERE CODIGO = 1");
        q.open();
        EXPECT_EQ(q.field(0).asText(), c.read) << c.stored;
        EXPECT_EQ(q.field(1).asText(), std::string(c.read) + "!") << c.stored;
    }
}

// A report that only reads fills the engine's temporary folder with a large sort; "database or disk is
// full" alone would send the user to the database's disk.
TEST_P(QueryTest, AFullTemporaryFolderIsNamed) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the server's temporary files are the server's";
    est03::files::testing::ScratchFolder temporary;
    if (!temporary.makeSmall(64))
        GTEST_SKIP() << "mounting a small file system needs root";
    host_->exec("PRAGMA temp_store = FILE; PRAGMA cache_size = 10; PRAGMA temp_store_directory = '" +
                temporary.path() + "'");
    Query q(*db_);
    q.setSql("WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 200000)"
             " SELECT X, HEX(RANDOMBLOB(64)) FROM N ORDER BY 2");
    EXPECT_THAT([&] { q.open(); }, ThrowsMessage<DatabaseError>(
                                       HasSubstr("database or disk is full: no room left in the temporary "
                                                 "folder " +
                                                 temporary.path())));
    host_->exec("PRAGMA temp_store_directory = ''; PRAGMA temp_store = DEFAULT");
}

} // namespace
