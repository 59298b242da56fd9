// The Oracle personality of the PostgreSQL engine.
//
// The plug-in sends Oracle SQL. On a PostgreSQL server the host's schemas are real schemas (KARVO_VEN.LINHA
// is karvo_ven.linha: both engines fold unquoted names, one up and one down, so objects are created
// unquoted), Oracle's types become the server's (NUMBER numeric, VARCHAR2 varchar, DATE timestamp(0)),
// and Oracle's meaning comes from three places:
//   * the orafce extension (schema `oracle`): NVL, DECODE, TO_CHAR, TO_DATE, TRUNC and ROUND of dates,
//     ADD_MONTHS, INSTR, SUBSTR, LPAD, DUAL ...;
//   * the compatibility schema est03_oracle, ahead of pg_catalog in the session's search_path: || that
//     ignores NULL and writes numbers as Oracle does, exact division of integers, day arithmetic on
//     timestamps (date ± days, date − date in days), SYSDATE from the process clock, USER, session state
//     (ORA_SESSION_SET / ORA_SESSION_GET), the catalogue of session-private tables;
//   * the translator for what is syntax: '' as NULL, SYSDATE, USER, MINUS, DELETE without FROM, NVL,
//     DECODE, empty text results as NULL, routine calls with and without parentheses, anonymous blocks,
//     private tables, Oracle types in DDL.
#pragma once

#include "platform/oracle_sql/engine_error.h"

#include <string>
#include <string_view>
#include <vector>

typedef struct pg_conn PGconn; // as libpq-fe.h declares it

namespace est03::oracle_postgres {

// A server failure (its message, SQLSTATE first) or a text the translator cannot read.
class EngineError : public oracle_sql::EngineError {
public:
    using oracle_sql::EngineError::EngineError;
};

// Once per database (make-db, tests): the orafce extension and the compatibility schema est03_oracle.
// Idempotent; needs a role that may create extensions. Inside the caller's open transaction (which then
// keeps or takes back all of it), else in a transaction of its own.
void createPersonality(PGconn* conn);

// Per session, idempotent: the search_path (est03_oracle, orafce's `oracle`, then pg_catalog and the host
// `schemas`), the session's own copies of the private tables as temporary tables, the session user and
// the clock. `schemas` are the names that qualify the host's objects (KARVO in KARVO.LINHA), any case; a
// later call adds to those the connection knows.
void install(PGconn* conn, const std::vector<std::string>& schemas);

// Forgets what this process keeps for the connection (call before PQfinish).
void uninstall(PGconn* conn);

// One Oracle statement or anonymous block -> the PostgreSQL statements that run it, in order; a text
// with no statement gives an empty list. Named parameters (:name) are kept as they are (the driver maps
// them to $n); a literal colon of the output is written "::" as the driver expects, so casts are written
// CAST(x AS t). Translations are cached per connection.
std::vector<std::string> translate(PGconn* conn, std::string_view oracleSql);

// Runs a script of Oracle statements (DDL, DML, anonymous blocks) separated by ';' outside quotes and
// comments, in one transaction: host/schema/*.sql (CREATE TABLE with Oracle types, views, indexes).
void executeScript(PGconn* conn, std::string_view script);

// Declares a table whose rows are private to each session (an Oracle global temporary table whose rows
// are kept for the session): kept in the database's catalogue, created as a temporary table in every
// session that installs the personality. `columnsDdl` is an Oracle column list.
void declarePrivateTable(PGconn* conn, std::string_view schema, std::string_view table,
                         std::string_view columnsDdl);

// The name a private table has in the session: privateTableName("KARVO", "CLAUSULA_IN") ==
// "pg_temp.karvo__clausula_in". Routines on the server that fill one write to this name.
std::string privateTableName(std::string_view schema, std::string_view table);

// The database user USER returns: the host sets it when it logs in; until then USER is NULL.
void setSessionUser(PGconn* conn, std::string_view user);

// Changes whenever this process changes a catalogue (private tables, a script's objects) or the pinned
// clock moves: whoever keeps translations drops them when this number moves, and the next translation
// brings the session's clock in step.
unsigned long long catalogueGeneration();

} // namespace est03::oracle_postgres
