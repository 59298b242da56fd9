#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sql/sql.h"
#include "sql_fixture.h"

using est03::sql::Database;
using est03::sql::DatabaseError;
using est03::sql::Query;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

TEST(DatabaseRegistry, AliasIsFoundWithoutRegardToCase) {
    {
        Database db("Data_Base");
        EXPECT_EQ(Database::find("data_base"), &db);
        EXPECT_EQ(Database::find("DATA_BASE"), &db);
        EXPECT_EQ(Database::find("Data_Base2"), nullptr);
        EXPECT_THROW(Database("DATA_base"), DatabaseError);
    }
    EXPECT_EQ(Database::find("Data_Base"), nullptr);
}

TEST(DatabaseParams, NamesIgnoreCaseAndTheFirstLineWins) {
    Database db("Params");
    db.setParamsText("LANGUAGE=2\r\nlanguage=3\nDEFAULT COMPANY=12\nPASSWORD_HINT=a=b\nEMPTY=\nNOEQUALS");
    EXPECT_EQ(db.param("Language"), "2");
    EXPECT_EQ(db.param("default company"), "12");
    EXPECT_EQ(db.param("PASSWORD_HINT"), "a=b");
    EXPECT_TRUE(db.hasParam("empty"));
    EXPECT_EQ(db.param("EMPTY", "fallback"), "");
    EXPECT_TRUE(db.hasParam("NOEQUALS"));
    EXPECT_FALSE(db.hasParam("MISSING"));
    EXPECT_EQ(db.param("MISSING", "1"), "1");
    EXPECT_EQ(db.params().size(), 6u);

    db.setParams({"LANGUAGE=3"}); // replaces the whole list
    EXPECT_EQ(db.param("LANGUAGE"), "3");
    EXPECT_FALSE(db.hasParam("DEFAULT COMPANY"));
}

class DatabaseConnection : public EngineFixture<> {};
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseConnection, kEngines, engineCaseName);

TEST_P(DatabaseConnection, AdoptedHandleSurvivesCloseAndDestruction) {
    {
        Database db("Data_Base");
        host_->adoptInto(db);
        EXPECT_TRUE(db.connected());
        EXPECT_FALSE(db.ownsHandle());
        Query q;
        q.setSql("SELECT CODIGO FROM PRODUTO ORDER BY CODIGO");
        q.open();
        ASSERT_FALSE(q.eof());

        db.close();
        // the open statement was told: it let go of its statement and no longer reads rows
        EXPECT_FALSE(q.active());
        EXPECT_FALSE(db.connected());
        EXPECT_EQ(host_->count("PRODUTO"), 3);

        host_->adoptInto(db); // the attach sequence attaches, lets go and attaches again
        q.open();
        EXPECT_EQ(q.fieldByName("codigo").asInteger(), 1);
    }
    // the host's handle is still open and usable; TearDown checks that nothing was left on it
    EXPECT_EQ(host_->count("PRODUTO"), 3);
}

TEST_P(DatabaseConnection, OwnConnectionRunsTheAfterConnectHook) {
    Database db("Data_Base");
    db.setParams({"DATABASE=" + host_->target(), "DEFAULT COMPANY=12"});
    int hookRuns = 0;
    db.afterConnect = [&](Database& d) {
        ++hookRuns;
        Query q;
        q.setSql("INSERT INTO LOG_HOOK (TEXTO) VALUES (:t)");
        q.bindText("t", "company " + d.param("DEFAULT COMPANY"));
        q.execSQL();
    };
    Query q("data_base"); // opened before any host handle arrived
    q.setSql("SELECT TEXTO FROM LOG_HOOK");
    q.open();
    EXPECT_TRUE(db.connected());
    EXPECT_TRUE(db.ownsHandle());
    EXPECT_EQ(hookRuns, 1);
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("TEXTO").asText(), "company 12");
    q.close();

    // adopting the host's handle closes the own connection and runs no hook
    host_->adoptInto(db);
    EXPECT_FALSE(db.ownsHandle());
    q.open();
    EXPECT_EQ(hookRuns, 1);
}

TEST_P(DatabaseConnection, FailingHookFailsTheOpenAndLeavesNoConnection) {
    Database db("Data_Base");
    db.setParams({"DATABASE=" + host_->target()});
    int hookRuns = 0;
    db.afterConnect = [&](Database&) {
        ++hookRuns;
        Query q;
        q.setSql("DELETE FROM NO_SUCH_TABLE");
        q.execSQL();
    };
    Query q;
    q.setSql("SELECT CODIGO FROM PRODUTO");
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(db.connected());
    // the next statement tries again, with the hook again
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_EQ(hookRuns, 2);
}

class DatabaseFile : public ::testing::Test {
protected:
    void SetUp() override { folder_ = caseFolder(); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path folder_;
};

TEST_F(DatabaseFile, OwnConnectionFailsClearlyWithoutAUsableFile) {
    Database db("Data_Base");
    Query q;
    q.setSql("SELECT CODIGO FROM PRODUTO");

    EXPECT_THAT([&q] { q.open(); }, ThrowsMessage<DatabaseError>(HasSubstr("DATABASE")));

    db.setParams({"DATABASE=" + (folder_ / "missing.db").string()});
    EXPECT_THAT([&q] { q.open(); }, ThrowsMessage<DatabaseError>(HasSubstr("missing.db")));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.db")) << "connecting must not create a database";

    const auto notADatabase = folder_ / "notes.txt";
    std::ofstream(notADatabase) << "these are not the pages of a database file, just some words long enough";
    db.setParams({"DATABASE=" + notADatabase.string()});
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(db.connected());
}

TEST_P(DatabaseConnection, QueryWithoutItsDatabaseFails) {
    Query q("NoSuchAlias");
    q.setSql("SELECT CODIGO FROM PRODUTO");
    EXPECT_THROW(q.open(), DatabaseError);

    auto db = std::make_unique<Database>("Temp");
    host_->adoptInto(*db);
    Query bound(*db);
    bound.setSql("SELECT CODIGO FROM PRODUTO");
    bound.open();
    db.reset(); // the connection object goes away under an open statement
    EXPECT_FALSE(bound.active());
    EXPECT_THROW(bound.open(), DatabaseError);
}

} // namespace
