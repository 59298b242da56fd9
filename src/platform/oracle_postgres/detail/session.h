// What the personality keeps for each server session, and the few ways it talks to the server.
#pragma once

#include "platform/oracle_postgres/oracle_postgres.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace est03::oracle_postgres {

// Runs statements without parameters; throws EngineError with the server's message.
void exec(PGconn* conn, const std::string& sql);
// One statement with text parameters $1, $2 ... (values never become SQL text).
void execWith(PGconn* conn, const std::string& sql, const std::vector<std::string>& values);
// The same for clean-up after a failure: errors are dropped.
void execQuietly(PGconn* conn, const std::string& sql);
// The rows of a query, each column as text ("" for NULL).
std::vector<std::vector<std::string>> queryRows(PGconn* conn, const std::string& sql);

namespace detail {

// A stored routine of a host schema, as the translator calls it.
struct Routine {
    std::string serverName; // karvo.pkg_karvo__get_empresa
    bool procedure = false; // CALL, not SELECT
};

// A table whose rows are private to the session: its temporary copy is created the first time a
// statement of the session names it, so that a session that never uses it (a report run) writes
// nothing, not even into the catalogue, and works on a standby, which takes no writes at all.
struct PrivateTable {
    std::string name;    // pg_temp.karvo__clausula_in
    std::string columns; // in the server's types
    bool created = false;
};

struct Session {
    std::set<std::string> schemas;                     // upper case: KARVO, KARVO_VEN ...
    std::map<std::string, Routine> routines;           // KARVO.PKG_KARVO.GET_EMPRESA -> routine
    std::map<std::string, PrivateTable> privateTables; // KARVO.CLAUSULA_IN -> its temporary copy
    bool routinesRead = false;
    std::optional<std::optional<double>> clockSent; // the clock the session holds, once it was told
    unsigned long long generation = 0;              // of the cached translations
    std::map<std::string, std::vector<std::string>, std::less<>> translations;
};

// Re-reads the host schemas' routines from the server's catalogue.
void readRoutines(PGconn* conn, Session& session);

// The session's temporary copy of a private table, created when it does not exist yet.
const std::string& privateTableInSession(PGconn* conn, PrivateTable& table);

// The statements that run one Oracle text (statements separated by ';', blocks).
std::vector<std::string> translateText(PGconn* conn, Session& session, std::string_view sql);

// An Oracle column list (or any text) with Oracle's types written as the server's.
std::string serverTypes(std::string_view oracleDdl);

} // namespace detail

} // namespace est03::oracle_postgres
