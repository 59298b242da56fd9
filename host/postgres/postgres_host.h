// The host database on a PostgreSQL server: the same tables, views, session-private tables and stored
// routines as the embedded file, created through the Oracle personality of the server
// (platform/oracle_postgres), and the sample plant loaded with COPY.
#pragma once

#include <string>
#include <vector>

#include "host/host_database.h"

typedef struct pg_conn PGconn;

namespace karvo::host::postgres {

// Connection texts (server or file, passwords, how a message shows them) and connections of one's own
// are the data layer's: platform/sql/connection_text.h.

// Whether the database holds any of the host's schemas.
bool holdsHostSchema(PGconn* conn);
// Drops the host's schemas and everything in them (not the personality's own objects), in the caller's
// transaction if one is open; their tables and views are locked first, in the order report runs lock
// them (platform/sql/schema_locks.h).
void dropHostSchemas(PGconn* conn);

// The host's schemas, tables, views, private tables and routines, in the caller's transaction if one is
// open; indexes when asked (bulk loads build them after the rows). The database must hold the Oracle
// personality already (oracle_postgres::createPersonality).
void createSchema(PGconn* conn, bool withIndexes);
void createIndexes(PGconn* conn);
void createRoutines(PGconn* conn);

// The objects (SCHEMA.NAME, upper case) the system needs that the database lacks; empty when complete.
std::vector<std::string> missingObjects(PGconn* conn);

// Loads the sample plant into the database `connection` names, all in one transaction: the Oracle
// personality (the orafce extension, est03_oracle), the host's schemas, routines and rows. A refusal, a
// failure or an interrupted load leaves the database as it was. A database that already holds the
// host's schemas is refused before anything is installed, unless `replace`, which drops them first
// (report runs meanwhile read the old plant to their end, or wait and read the new one).
SampleSummary makeSampleDatabase(const std::string& connection, const SampleOptions& options, bool replace);

} // namespace karvo::host::postgres
