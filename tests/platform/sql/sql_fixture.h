#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/oracle_postgres/oracle_postgres.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/sql/database.h"
#include "support/pg_test_server.h"

#include <unistd.h>

namespace oracle_sqlite = est03::oracle_sqlite;

// The engines a host database can be on.
enum class Engine { Sqlite, Postgres };

inline std::string engineName(Engine engine) {
    return engine == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh folder per case; a parameterised test's name holds a '/': keep the folder one level deep so
// that it goes away whole.
inline std::filesystem::path caseFolder() {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    const auto folder =
        std::filesystem::temp_directory_path() / ("est03_sql_" + std::to_string(::getpid()) + "_" + test);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The host's database with a small product table, on one engine, and the handle the host keeps open on
// it (opened the way a host opens its own). On the server each case gets a database of its own.
class HostDatabase {
public:
    explicit HostDatabase(Engine engine) : engine_(engine) {
        if (engine_ == Engine::Sqlite) {
            folder_ = caseFolder();
            target_ = (folder_ / "host.db").string();
            if (sqlite3_open_v2(target_.c_str(), &sqlite_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) != SQLITE_OK)
                throw std::runtime_error("cannot create the host's database file");
            exec("CREATE TABLE PRODUTO (CODIGO INTEGER, DESCRICAO VARCHAR2(40), PESO NUMBER, DATA_PRODUCAO "
                 "DATE,"
                 " FOTO BLOB, OBS VARCHAR2(10));"
                 "INSERT INTO PRODUTO VALUES (1, 'PICANHA', 12.5, 45000, x'424D', NULL);"
                 "INSERT INTO PRODUTO VALUES (2, 'ALCATRA', 30, 45001.25, NULL, 'x');"
                 "INSERT INTO PRODUTO VALUES (3, 'COXAO', 7.125, 45002, NULL, NULL);"
                 "CREATE TABLE LOG_HOOK (TEXTO VARCHAR2(40));");
            return;
        }
        static int serial = 0;
        name_ = "x_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
        admin("CREATE DATABASE " + name_);
        target_ = uriOf(name_);
        pg_ = PQconnectdb(target_.c_str());
        if (PQstatus(pg_) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(pg_));
        est03::oracle_postgres::createPersonality(pg_);
        // The server's forms of the same columns: integer, numeric, varchar, timestamp, bytea.
        exec("CREATE TABLE produto (codigo integer, descricao varchar(40), peso numeric, data_producao "
             "timestamp(0),"
             " foto bytea, obs varchar(10));"
             "INSERT INTO produto VALUES (1, 'PICANHA', 12.5, '2023-03-15', '\\x424d', NULL);"
             "INSERT INTO produto VALUES (2, 'ALCATRA', 30, '2023-03-16 06:00', NULL, 'x');"
             "INSERT INTO produto VALUES (3, 'COXAO', 7.125, '2023-03-17', NULL, NULL);"
             "CREATE TABLE log_hook (texto varchar(40));");
    }

    ~HostDatabase() {
        if (sqlite_) {
            oracle_sqlite::uninstall(sqlite_);
            EXPECT_EQ(sqlite3_close(sqlite_), SQLITE_OK)
                << "statements left unfinalised on the host's handle";
        }
        if (pg_) {
            if (PQstatus(pg_) == CONNECTION_OK) { // a case may end the session on purpose
                EXPECT_EQ(ourObjectsOnTheSession(), 0)
                    << "prepared statements or cursors left on the host's session";
            }
            est03::oracle_postgres::uninstall(pg_);
            PQfinish(pg_);
            admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        }
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    Engine engine() const { return engine_; }
    // What DATABASE= names for an own connection: the file, or the server's URI.
    const std::string& target() const { return target_; }
    const std::filesystem::path& folder() {
        if (folder_.empty())
            folder_ = caseFolder();
        return folder_;
    }

    void adoptInto(est03::sql::Database& db) const {
        if (sqlite_)
            db.adoptHandle(sqlite_);
        else
            db.adoptHandle(pg_);
    }

    // Runs statements straight on the host's handle.
    void exec(const std::string& sql) const {
        if (sqlite_) {
            char* error = nullptr;
            ASSERT_EQ(sqlite3_exec(sqlite_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
                << (error ? error : "");
            return;
        }
        PGresult* r = PQexec(pg_, sql.c_str());
        const auto status = PQresultStatus(r);
        const std::string message = PQresultErrorMessage(r);
        PQclear(r);
        ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << message;
    }

    // The first field of the first row of a query run straight on the host's handle, or -1.
    long long scalar(const std::string& sql) const {
        if (sqlite_) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(sqlite_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                return -1;
            const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
            sqlite3_finalize(st);
            return n;
        }
        PGresult* r = PQexec(pg_, sql.c_str());
        const long long n =
            PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? std::atoll(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return n;
    }

    // The count of rows of a table, read straight from the host's handle.
    long long count(const std::string& table) const { return scalar("SELECT count(*) FROM " + table); }

    // Server statements and cursors the data layer left on the host's session (the server's
    // counterpart of statements left unfinalised on a file's handle).
    long long ourObjectsOnTheSession() const {
        return scalar("SELECT (SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'est03%') +"
                      " (SELECT count(*) FROM pg_cursors WHERE name LIKE 'est03%')");
    }

    PGconn* postgres() const { return pg_; }

    // The URI of another database on the test server.
    static std::string uriOf(const std::string& database) {
        std::string uri = est03::test::pgTestUri();
        const std::size_t slash = uri.find(":///") + 4;
        return uri.replace(slash, uri.find('?') - slash, database);
    }

private:
    static void admin(const std::string& sql) {
        PGconn* conn = PQconnectdb(est03::test::pgTestUri().c_str());
        PGresult* r = PQexec(conn, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string message = PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(conn);
        if (!ok)
            throw std::runtime_error(message);
    }

    Engine engine_;
    std::filesystem::path folder_;
    std::string target_;
    std::string name_;
    sqlite3* sqlite_ = nullptr;
    PGconn* pg_ = nullptr;
};

// A case that runs on each engine; on the server only when the run has one.
template <typename Param = Engine> class EngineFixture : public ::testing::TestWithParam<Param> {
protected:
    static Engine engineOf(Engine e) { return e; }
    template <typename Tuple> static Engine engineOf(const Tuple& t) { return std::get<0>(t); }
    Engine engine() const { return engineOf(this->GetParam()); }

    void SetUp() override {
        if (engine() == Engine::Postgres && est03::test::pgTestUri().empty())
            GTEST_SKIP() << "no PostgreSQL test server in this run";
        host_ = std::make_unique<HostDatabase>(engine());
    }
    void TearDown() override { host_.reset(); }

    std::unique_ptr<HostDatabase> host_;
};

inline const auto kEngines = ::testing::Values(Engine::Sqlite, Engine::Postgres);

inline std::string engineCaseName(const ::testing::TestParamInfo<Engine>& info) {
    return engineName(info.param);
}
