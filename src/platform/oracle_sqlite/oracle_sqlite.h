// The Oracle personality of the embedded engine.
//
// The plug-in sends Oracle SQL. This layer teaches a SQLite connection enough Oracle to run it:
//   * schema-qualified names: SCHEMA.OBJECT (any case, for the schemas the host names when it installs
//     the personality) name the SQLite object "SCHEMA.OBJECT" (upper case, with the dot, as one quoted
//     identifier) in the one database file; see storageName();
//   * Oracle built-ins with Oracle semantics, '' as NULL, || ignoring NULLs, DELETE without FROM,
//     anonymous BEGIN ... END; blocks, day-count dates, SYSDATE from a clock tests can pin;
//   * stored routines (functions, procedures, package members) kept in the database file itself;
//   * per-connection session state and per-connection private tables (KARVO.CLAUSULA_IN).
#pragma once

#include "platform/base/clock.h"
#include "platform/oracle_sql/engine_error.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace est03::oracle_sqlite {

// An engine failure, carrying the engine's own message (the dialect's error, shared with the tokenizer).
using EngineError = oracle_sql::EngineError;

// Another connection held a lock on the file for longer than this one was willing to wait.
class EngineBusy : public EngineError {
public:
    using EngineError::EngineError;
};

// Opens (creating when asked) a database file and installs the personality on the connection with the
// host's `schemas` (see install), waiting up to `busyTimeoutMs` for another connection's lock on every
// statement. The caller owns the handle and closes it with sqlite3_close_v2. Throws EngineBusy when the
// file stayed locked.
sqlite3* openDatabase(const std::string& path, const std::vector<std::string>& schemas, bool create = false,
                      int busyTimeoutMs = 5000);

// Installs the personality on a connection opened elsewhere: functions, DUAL, routines of the file,
// private tables, case-sensitive LIKE. `schemas` are the names that qualify the host's objects (KARVO in
// KARVO.LINHA), any case; the personality knows no schema of its own. Idempotent; a later call adds its
// schemas to those the connection knows.
void install(sqlite3* db, const std::vector<std::string>& schemas);

// Releases the per-connection state kept for this handle (call before sqlite3_close).
void uninstall(sqlite3* db);

// Finalizes the statements the personality keeps prepared on this handle (the stored routines' bodies),
// keeping the session; they are prepared again on next use. For a handle that stays open after its
// user lets go of it, so that its owner can close it.
void releaseStatements(sqlite3* db);

// The SQLite name of an Oracle object: storageName("karvo_ven", "linha") == "KARVO_VEN.LINHA".
std::string storageName(std::string_view schema, std::string_view object);

// Translates one Oracle statement (or one anonymous block) into the SQLite statements that run it, in
// order. Named parameters (:name) are kept as they are, so the caller binds them by name on each
// statement. Throws EngineError for text it cannot translate.
std::vector<std::string> translate(sqlite3* db, std::string_view oracleSql);

// Runs a script of Oracle statements (DDL, DML, anonymous blocks) separated by ';' outside quotes and
// comments, a BEGIN ... END; block counting as one statement, in one transaction. Used to create host
// schemas: CREATE TABLE KARVO_VEN.LINHA (...), CREATE VIEW KARVO.V_X AS SELECT ... FROM KARVO_VEN.LINHA ...
void executeScript(sqlite3* db, std::string_view script);

// Stored routines. `qualifiedName` is SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE; `parameters` are the
// formal parameter names in order; `body` is Oracle SQL: for a FUNCTION one SELECT whose first column
// of the first row is the result (parameters referenced as :NAME), for a PROCEDURE one or more
// statements separated by ';' run in order. Kept in the database file, so every connection has them.
enum class RoutineKind { Function, Procedure };
void createRoutine(sqlite3* db, std::string_view qualifiedName, RoutineKind kind,
                   const std::vector<std::string>& parameters, std::string_view body);

// Changes whenever this process changes a catalogue (routines, private tables). A translation may hold
// a function's body written into the statement, so whoever keeps translations must drop them when
// this number moves.
unsigned long long catalogueGeneration();

// Declares a table whose rows are private to each connection, as an Oracle global temporary table
// whose rows are kept for the session. `columnsDdl` is the column list, e.g. "CHAVE INTEGER, NUMERO REAL".
// Kept in the database file; every connection gets its own empty copy when the personality is installed.
void declarePrivateTable(sqlite3* db, std::string_view schema, std::string_view table,
                         std::string_view columnsDdl);

// The engine's clock, read by SYSDATE: the process clock of platform/base (both engines read it).
// Pinned to a day count (days since 30/12/1899, fraction = time) in tests; std::nullopt returns to the
// local wall clock.
inline void pinClock(std::optional<double> dayCount) {
    base::pinClock(dayCount);
}
inline double now() {
    return base::now();
}

// The database user returned by USER: the host sets it when it logs in; until then USER is NULL.
void setSessionUser(sqlite3* db, std::string_view user);

} // namespace est03::oracle_sqlite
