// What only the server's personality has: a database made twice, sessions installed twice, translations
// that a cache must drop when the clock moves, and its failures.
#include "tests/platform/oracle_sql/oracle_engines.h"

#include <gmock/gmock.h>

namespace est03::oracle_engines {
namespace {

class ServerSession : public ::testing::Test {
protected:
    void SetUp() override {
        EST03_REQUIRE_POSTGRES();
        database_ = std::make_shared<PgDatabase>();
        conn_ = database_->connect();
    }
    void TearDown() override {
        if (conn_) {
            oracle_postgres::uninstall(conn_);
            PQfinish(conn_);
        }
        oracle_sqlite::pinClock(std::nullopt);
    }
    std::string value(const std::string& oracleSql) {
        const std::vector<std::string> statements = oracle_postgres::translate(conn_, oracleSql);
        PGresult* r = PQexec(conn_, statements.back().c_str());
        std::string out =
            PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : PQresultErrorMessage(r);
        PQclear(r);
        return out;
    }

    std::shared_ptr<PgDatabase> database_;
    PGconn* conn_ = nullptr;
};

// make-db on a database that has the personality already, and a host that installs on every login.
TEST_F(ServerSession, PersonalityAndInstallCanBeRepeated) {
    oracle_postgres::install(conn_, kSchemas);
    oracle_postgres::declarePrivateTable(conn_, "KARVO", "CLAUSULA_IN", "CHAVE NUMBER");
    ASSERT_EQ(value("INSERT INTO KARVO.CLAUSULA_IN (CHAVE) VALUES (1)"), "");
    EXPECT_NO_THROW(oracle_postgres::createPersonality(conn_));
    EXPECT_NO_THROW(oracle_postgres::install(conn_, kSchemas));
    EXPECT_EQ(value("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN"), "1"); // the session's rows stay
    EXPECT_EQ(value("SELECT 7/2 || '|' || ('a' || NULL) FROM DUAL"), "3.5|a");
}

// A cache of translations keyed on the generation goes back to translate() when the clock moves, and
// the session reads the new moment.
TEST_F(ServerSession, TheGenerationMovesWithThePinnedClock) {
    oracle_postgres::install(conn_, kSchemas);
    const unsigned long long before = oracle_postgres::catalogueGeneration();
    EXPECT_EQ(oracle_postgres::catalogueGeneration(), before);
    oracle_sqlite::pinClock(base::dayCount(2024, 3, 15, 14, 30, 0));
    const unsigned long long pinned = oracle_postgres::catalogueGeneration();
    EXPECT_NE(pinned, before);
    EXPECT_EQ(value("SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mi:ss') FROM DUAL"), "15/03/2024 14:30:00");
    oracle_sqlite::pinClock(base::dayCount(2024, 3, 16));
    EXPECT_NE(oracle_postgres::catalogueGeneration(), pinned);
    EXPECT_EQ(value("SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mi:ss') FROM DUAL"), "16/03/2024 00:00:00");
}

TEST_F(ServerSession, FailuresAreTheServerPersonalitysErrors) {
    oracle_postgres::install(conn_, kSchemas);
    EXPECT_THROW(oracle_postgres::translate(conn_, "SELECT 'open FROM DUAL"), oracle_postgres::EngineError);
    EXPECT_THROW(oracle_postgres::translate(conn_, "BEGIN KARVO.NAO_EXISTE(1); END;"),
                 oracle_postgres::EngineError);
    EXPECT_THROW(oracle_postgres::executeScript(
                     conn_, "CREATE TABLE KARVO.A (X NUMBER); CREATE TABLE KARVO.A (X NUMBER)"),
                 oracle_postgres::EngineError);
    // The script ran in one transaction: its first table is gone with the second's failure.
    EXPECT_THAT(value("SELECT COUNT(*) FROM KARVO.A"), ::testing::HasSubstr("does not exist"));
}

} // namespace
} // namespace est03::oracle_engines
