#include "host/postgres/postgres_host.h"

#include <libpq-fe.h>

#include <cctype>

#include "detail/postgres/copy_target.h"
#include "host/host_schema.h"
#include "platform/oracle_postgres/oracle_postgres.h"
#include "platform/sql/connection_text.h"
#include "platform/sql/schema_locks.h"
#include "platform/sql/stored_objects.h"

namespace karvo::host::postgres {

namespace {

namespace personality = est03::oracle_postgres;

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// Runs statements without rows or parameters (the host's own DDL).
void exec(PGconn* conn, const std::string& sql) {
    Result r(PQexec(conn, sql.c_str()));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw HostDatabaseError(trimmed(PQresultErrorMessage(r.get())));
}

// One row of text values with parameters; empty when the query has no row.
std::vector<std::string> firstRow(PGconn* conn, const char* sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& p : parameters)
        values.push_back(p.c_str());
    Result r(PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw HostDatabaseError(trimmed(PQresultErrorMessage(r.get())));
    std::vector<std::string> row;
    if (PQntuples(r.get()) > 0) {
        for (int c = 0; c < PQnfields(r.get()); ++c)
            row.emplace_back(PQgetvalue(r.get(), 0, c));
    }
    return row;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The statements of a script run in the caller's transaction (the personality's executeScript commits a
// transaction of its own, which would end a load's transaction half-way).
void runScript(PGconn* conn, const char* script) {
    std::vector<std::string> statements;
    try {
        statements = personality::translate(conn, resourceText(script));
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("host schema: ") + e.what());
    }
    for (const std::string& statement : statements)
        exec(conn, statement);
}

} // namespace

bool holdsHostSchema(PGconn* conn) {
    std::string names;
    for (const std::string& schema : hostSchemas())
        names += (names.empty() ? "" : ",") + lower(schema);
    return firstRow(conn,
                    "SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = ANY "
                    "(pg_catalog.string_to_array($1, ','))",
                    {names})
               .size() == 1;
}

void dropHostSchemas(PGconn* conn) {
    const bool own = PQtransactionStatus(conn) == PQTRANS_IDLE;
    std::string list;
    for (const std::string& schema : hostSchemas())
        list += (list.empty() ? "" : ", ") + lower(schema);
    try {
        if (own)
            exec(conn, "BEGIN");
        // The report runs' order first: a run that is locking as this starts either gets all it needs
        // and is waited for, or waits for all of it, never half and half (which would deadlock the two).
        if (const std::string relations = est03::sql::lockableRelations(conn, hostSchemas());
            !relations.empty())
            exec(conn, "LOCK TABLE " + relations + " IN ACCESS EXCLUSIVE MODE");
        exec(conn, "DROP SCHEMA IF EXISTS " + list + " CASCADE");
        if (own)
            exec(conn, "COMMIT");
    } catch (...) {
        if (own)
            PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

void createSchema(PGconn* conn, bool withIndexes) {
    try {
        for (const std::string& schema : hostSchemas())
            exec(conn, "CREATE SCHEMA IF NOT EXISTS " + lower(schema));
        personality::install(conn, hostSchemas());
        personality::setSessionUser(conn, kHostUser);
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("host schema: ") + e.what());
    }
    runScript(conn, kTablesScript);
    runScript(conn, kViewsScript);
    if (withIndexes)
        createIndexes(conn);
    try {
        for (const PrivateTable& t : privateTables())
            if (t.onServer)
                personality::declarePrivateTable(conn, t.schema, t.name, t.columns);
        personality::install(conn, hostSchemas());
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("host schema: ") + e.what());
    }
    createRoutines(conn);
}

void createIndexes(PGconn* conn) {
    runScript(conn, kIndexesScript);
}

void createRoutines(PGconn* conn) {
    exec(conn, resourceText(":/host/postgres/routines.sql"));
}

std::vector<std::string> missingObjects(PGconn* conn) {
    try {
        return est03::sql::missingObjects(conn, hostObjects());
    } catch (const est03::sql::DatabaseError& e) {
        throw HostDatabaseError(e.what());
    }
}

SampleSummary makeSampleDatabase(const std::string& connection, const SampleOptions& options, bool replace) {
    auto report = [&](const std::string& phase, double fraction) {
        if (options.progress)
            options.progress(phase, fraction);
    };
    const est03::sql::ConnectionText text(connection);
    est03::sql::PgConnection conn = est03::sql::connectServer(text);
    PGconn* c = conn.get();
    // One transaction for everything, the personality's extension and schemas included (PostgreSQL
    // creates extensions, schemas and routines transactionally): a refusal, a failure or an interrupted
    // load (the server rolls back the transaction of a connection that goes) leaves the database as it
    // was, and the rows copied into tables created in it need no second write to the server's log.
    exec(c, "BEGIN");
    // Two loads into one database take turns; the second then finds the first one's schemas.
    exec(c, "SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('karvo host load'))");
    // Index builds sort the whole table: memory for that sort, for this transaction only.
    exec(c, "SET LOCAL maintenance_work_mem = '256MB'");
    // An interrupted load ends on the server within a second, not after the statement it was in (an
    // index build, a batch of rows): its locks go with it, and reports waiting for them read on.
    exec(c, "SET LOCAL client_connection_check_interval = '1s'");
    // Checked before anything is installed.
    const bool holds = holdsHostSchema(c);
    if (holds && !replace)
        throw HostDatabaseError(text.shown() + " already holds a host database (use --force to replace it)");
    try {
        personality::createPersonality(c);
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("Oracle personality: ") + e.what());
    }
    if (holds)
        dropHostSchemas(c);
    report("schema", 0);
    createSchema(c, false);
    report("schema", 1);

    sample::CopyTarget target(c);
    SampleSummary summary = generateSamplePlant(target, options);

    report("indexes", 0);
    createIndexes(c);
    for (const std::string& statement : options.readerIndexes)
        exec(c, statement);
    report("indexes", 1);
    report("statistics", 0);
    for (const std::string& name : createdObjects(kTablesScript))
        exec(c, "ANALYZE " + lower(name));
    report("statistics", 1);
    exec(c, "COMMIT");
    // The visibility map, which the load's transaction could not set: without it an index-only read
    // (the stock report's covering indexes) visits the table for every row until autovacuum comes by.
    // After the commit, so the plant is complete whatever happens to this housekeeping.
    report("vacuum", 0);
    for (const std::string& name : createdObjects(kTablesScript))
        exec(c, "VACUUM " + lower(name));
    report("vacuum", 1);
    return summary;
}

} // namespace karvo::host::postgres
