// An empty database of its own on the run's PostgreSQL server, dropped at the end, so that cases and
// programs never see each other's tables.
#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/pg_test_server.h"

namespace host_test {

struct ClosePg {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConnection = std::unique_ptr<PGconn, ClosePg>;

inline PgConnection connectPg(const std::string& uri) {
    PgConnection c(PQconnectdb(uri.c_str()));
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(c.get()));
    PQsetNoticeProcessor(
        c.get(), [](void*, const char*) {}, nullptr); // DROP ... CASCADE lists every object
    return c;
}

// Runs statements that return no rows; throws with the server's message.
inline void pgExec(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const auto status = PQresultStatus(r);
    std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(error + " in: " + sql);
}

// Every row of a statement, each value as text ("<null>" for NULL); throws with the server's message.
// (A translated statement goes through est03::sql::engineText first: the translator writes a literal
// colon as "::" for the driver, which these helpers bypass.)
inline std::vector<std::vector<std::string>> pgRows(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string error = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(error + " in: " + sql);
    }
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < PQntuples(r); ++i) {
        rows.emplace_back();
        for (int col = 0; col < PQnfields(r); ++col)
            rows.back().push_back(PQgetisnull(r, i, col) ? "<null>" : PQgetvalue(r, i, col));
    }
    PQclear(r);
    return rows;
}

// The first column of every row, as text ("<null>" for NULL).
inline std::vector<std::string> pgColumn(PGconn* c, const std::string& sql) {
    std::vector<std::string> values;
    for (auto& row : pgRows(c, sql))
        values.push_back(std::move(row.at(0)));
    return values;
}

// What a load may change in a database, as one text: the schemas (the personality's and orafce's
// included), the extensions, the number of relations and of routines. (Sessions' temporary schemas and
// tables are not a load's.)
inline std::string catalogue(PGconn* c) {
    return pgColumn(
               c,
               "SELECT (SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace "
               "        WHERE nspname NOT LIKE 'pg_temp%' AND nspname NOT LIKE 'pg_toast_temp%') || ' / ' || "
               "       (SELECT string_agg(extname || ' ' || extversion, ',' ORDER BY extname) "
               "        FROM pg_extension) || ' / ' || "
               "       (SELECT count(*) FROM pg_class WHERE relpersistence <> 't') || ' relations / ' || "
               "       (SELECT count(*) FROM pg_proc) || ' routines'")
        .at(0);
}

class ScratchDatabase {
public:
    ScratchDatabase() {
        static std::atomic<int> counter{0};
        name_ = "x_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        const std::string server = est03::test::pgTestUri();
        pgExec(connectPg(server).get(), "CREATE DATABASE " + name_);
        uri_ = server;
        uri_.replace(uri_.find("/est03?"), 7, "/" + name_ + "?");
    }
    ~ScratchDatabase() {
        try {
            pgExec(connectPg(est03::test::pgTestUri()).get(),
                   "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& uri() const { return uri_; }
    const std::string& name() const { return name_; }
    PgConnection connect() const { return connectPg(uri_); }

private:
    std::string name_;
    std::string uri_;
};

} // namespace host_test
