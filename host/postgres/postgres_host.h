// The host database on a PostgreSQL server: the same tables, views, session-private tables and stored
// routines as the embedded file, created through the Oracle personality of the server
// (platform/oracle_postgres), and the sample plant loaded with COPY.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_database.h"

typedef struct pg_conn PGconn;

namespace karvo::host::postgres {

struct ClosePgConnection {
    void operator()(PGconn* conn) const;
};
using PgConnection = std::unique_ptr<PGconn, ClosePgConnection>;

// Whether a --db / DATABASE text names a server (a postgresql:// or postgres:// URI, or a libpq
// keyword string such as "service=erp") rather than a file.
bool isServerConnection(std::string_view connection);

// A connection text as it may be shown in a message or a log: any password removed, from the URI's
// user part, its query and keyword strings alike.
std::string withoutPassword(std::string_view connection);
bool containsPassword(std::string_view connection);

// Connects with libpq. Passwords come from libpq's own means (PGPASSFILE, a service file) or from the
// text itself; a failure says why (wrong password, server unreachable) and shows the connection
// without its password.
PgConnection connect(const std::string& connection);

// Whether the database holds any of the host's schemas.
bool holdsHostSchema(PGconn* conn);
// Drops the host's schemas and everything in them (not the personality's own objects).
void dropHostSchemas(PGconn* conn);

// The host's schemas, tables, views, private tables and routines, in the caller's transaction if one is
// open; indexes when asked (bulk loads build them after the rows). The database must hold the Oracle
// personality already (oracle_postgres::createPersonality, which commits on its own).
void createSchema(PGconn* conn, bool withIndexes);
void createIndexes(PGconn* conn);
void createRoutines(PGconn* conn);

// The objects (SCHEMA.NAME, upper case) the system needs that the database lacks; empty when complete.
std::vector<std::string> missingObjects(PGconn* conn);

// Loads the sample plant into the database `connection` names, in one transaction: a failure leaves
// the database as it was. A database that already holds the host's schemas is refused unless
// `replace`, which drops them first. Indexes and the planner's statistics follow the rows.
SampleSummary makeSampleDatabase(const std::string& connection, const SampleOptions& options, bool replace);

} // namespace karvo::host::postgres
