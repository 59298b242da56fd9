// Which of the host's objects a database holds, asked by their Oracle names on either engine: the one
// place that knows where each engine keeps them (tables and views in the engine's catalogue, the
// session-private tables and the stored routines in the Oracle personality's).
#pragma once

#include <string>
#include <vector>

struct sqlite3;
typedef struct pg_conn PGconn; // as libpq-fe.h declares it

namespace est03::sql {

// Of `names` (Oracle names, any case: SCHEMA.TABLE for a table, a view or a session-private table;
// SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE for a stored routine), those the database lacks, in the
// order given. A database file kept locked by another program throws oracle_sqlite::EngineBusy; any
// other failure DatabaseError.
std::vector<std::string> missingObjects(sqlite3* db, const std::vector<std::string>& names);
std::vector<std::string> missingObjects(PGconn* conn, const std::vector<std::string>& names);

} // namespace est03::sql
