/*
 * Attaches per-connection state to a SQLite connection so that Oracle-dialect SQL can run on it. A
 * global map, keyed by connection handle, holds each connection's shared state. install creates
 * that state once and registers session functions; the destructor of one of those functions
 * removes the map entry when SQLite closes the connection. install then merges schemas, makes LIKE
 * case-sensitive, creates a DUAL view and syncs the catalogue. Every public entry point reaches
 * the state through stateOf, which installs with no schemas on first use. Routines and private
 * tables are stored in two catalogue tables, after which the catalogue generation is bumped and
 * this connection is resynced.
 */
#include "platform/oracle_sqlite/oracle_sqlite.h"

#include "detail/connection_state.h"
#include "detail/functions/function_support.h"
#include "detail/tokens.h"
#include "detail/translator.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>

namespace est03::oracle_sqlite {

using namespace detail;

namespace {

// Guards only the map itself; the contents of each state are guarded by that state's own mutex.
std::mutex statesMutex;
std::map<sqlite3*, std::shared_ptr<ConnectionState>> states;

// Holds the connection's state for as long as the connection lives; SQLite destroys it on close, which
// also forgets the handle when the caller closed without uninstall() (a later connection may get the
// same address).
void releaseAnchor(void* data) {
    auto* anchor = static_cast<std::shared_ptr<ConnectionState>*>(data);
    {
        std::lock_guard lock(statesMutex);
        // The entry is erased only if it still holds this anchor's state, so a state registered
        // later for the same handle survives the destruction of an older anchor.
        auto it = states.find((*anchor)->db);
        if (it != states.end() && it->second == *anchor)
            states.erase(it);
    }
    delete anchor;
}

// Returns null for a handle that was never installed or was uninstalled; the returned copy keeps
// the state alive after the lock is released.
std::shared_ptr<ConnectionState> findState(sqlite3* db) {
    std::lock_guard lock(statesMutex);
    const auto it = states.find(db);
    return it == states.end() ? nullptr : it->second;
}

// The catalogue tables are created lazily, only just before a catalogue row is written.
void ensureCatalogueTables(sqlite3* db) {
    execute(
        db,
        "CREATE TABLE IF NOT EXISTS ORA_CATALOGUE_ROUTINE (NAME TEXT PRIMARY KEY, SCHEMA_NAME TEXT NOT NULL, "
        "PACKAGE_NAME TEXT, ROUTINE_NAME TEXT NOT NULL, KIND TEXT NOT NULL, PARAMETERS TEXT NOT NULL, "
        "BODY TEXT NOT NULL)");
    execute(
        db,
        "CREATE TABLE IF NOT EXISTS ORA_CATALOGUE_PRIVATE_TABLE (NAME TEXT PRIMARY KEY, COLUMNS_DDL TEXT NOT "
        "NULL)");
}

// The first character must be a letter or '_', and the rest may be letters, digits, '_', '$' or
// '#'. For example "A$1" passes, while "1A" and "" fail; lower case is accepted and upper-cased by
// callers.
bool isIdentifier(std::string_view text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'))
            return false;
    return true;
}

// Owns one prepared statement until scope exit; bound text uses SQLITE_TRANSIENT, so SQLite copies
// it and the view may die after binding. run expects the statement to finish in one step without
// returning rows.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw EngineError(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    void text(int index, std::string_view value) {
        sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void run(sqlite3* db) {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw EngineError(sqlite3_errmsg(db));
    }
};

} // namespace

namespace detail {

// Installs with no schemas the first time a handle is seen. The reference stays valid while the
// connection is open because SQLite's ORA_SESSION_GET registration owns a shared_ptr to the state.
ConnectionState& stateOf(sqlite3* db) {
    auto state = findState(db);
    if (!state) {
        install(db, {});
        state = findState(db);
    }
    return *state;
}

} // namespace detail

sqlite3* openDatabase(const std::string& path, const std::vector<std::string>& schemas, bool create,
                      int busyTimeoutMs) {
    sqlite3* db = nullptr;
    // FULLMUTEX serializes use of the handle across threads; the file is created only when create
    // is set.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // db can be null when SQLite could not allocate a handle, so the message then comes from
        // the result code.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw EngineError(message + ": " + path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    try {
        install(db, schemas);
    } catch (const EngineError& e) {
        // The low byte of an extended code is the primary code, so variants such as busy-recovery
        // also become EngineBusy. It is read before uninstall and close, which would reset it.
        const bool busy = (sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY;
        uninstall(db);
        sqlite3_close_v2(db);
        if (busy)
            throw EngineBusy(e.what());
        throw;
    } catch (...) {
        uninstall(db);
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

// Repeated calls on one handle create the state and functions only once; later calls only add
// schemas and resync.
void install(sqlite3* db, const std::vector<std::string>& schemas) {
    if (!db)
        throw EngineError("no database connection");
    std::shared_ptr<ConnectionState> state = findState(db);
    if (!state) {
        state = std::make_shared<ConnectionState>();
        state->db = db;
        // The heap shared_ptr is handed to SQLite as user data and freed by releaseAnchor on
        // close. The other functions receive raw state pointers, which stay valid because this
        // anchor keeps the state alive.
        auto* anchor = new std::shared_ptr<ConnectionState>(state);
        if (sqlite3_create_function_v2(db, "ORA_SESSION_GET", 1, SQLITE_UTF8, anchor, sessionGet, nullptr,
                                       nullptr, releaseAnchor) != SQLITE_OK)
            throw EngineError(sqlite3_errmsg(db));
        {
            std::lock_guard lock(statesMutex);
            states[db] = state;
        }
        sqlite3_create_function_v2(db, "ORA_SESSION_SET", 2, SQLITE_UTF8, state.get(), sessionSet, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(db, "ORA_USER", 0, SQLITE_UTF8, state.get(), sessionUser, nullptr, nullptr,
                                   nullptr);
        registerOracleFunctions(db, state.get());
    }
    {
        std::lock_guard lock(state->mutex);
        // Schemas are stored upper-cased and skipped if already known, so installing twice with
        // the same list adds nothing.
        for (const std::string& schema : schemas)
            if (!isSchemaName(*state, schema))
                state->schemas.push_back(base::upperAscii(schema));
    }
    // LIKE compares case-sensitively in Oracle.
    execute(db, "PRAGMA case_sensitive_like = ON");
    // TEMP objects are private to each connection, so every connection must create its own DUAL.
    execute(db, "CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY");
    syncCatalogue(*state, true);
}

// Does nothing for an unknown handle. The SQL functions stay registered, and the anchor keeps the
// state alive until the connection closes.
void uninstall(sqlite3* db) {
    std::shared_ptr<ConnectionState> state;
    {
        std::lock_guard lock(statesMutex);
        const auto it = states.find(db);
        if (it == states.end())
            return;
        state = it->second;
        states.erase(it);
    }
    std::lock_guard lock(state->mutex);
    state->clearSession();
    for (auto& [name, function] : state->registered)
        function->finalize();
}

// Only functions not marked busy are finalized, leaving statements that are currently executing
// untouched.
void releaseStatements(sqlite3* db) {
    const std::shared_ptr<ConnectionState> state = findState(db);
    if (!state)
        return;
    std::lock_guard lock(state->mutex);
    for (auto& [name, function] : state->registered)
        if (!function->busy)
            function->finalize();
}

// For example, ("hr", "emp") gives "HR.EMP".
std::string storageName(std::string_view schema, std::string_view object) {
    return base::upperAscii(schema) + "." + base::upperAscii(object);
}

std::vector<std::string> translate(sqlite3* db, std::string_view oracleSql) {
    ConnectionState& state = stateOf(db);
    syncCatalogue(state);
    state.resynced = false;
    return translateText(state, oracleSql);
}

void executeScript(sqlite3* db, std::string_view script) {
    ConnectionState& state = stateOf(db);
    syncCatalogue(state);
    state.resynced = false;
    const std::vector<Tokens> statements = splitStatements(tokenize(script));
    // The savepoint makes the script all-or-nothing: a failure in statement 3 also undoes
    // statements 1 and 2.
    execute(db, "SAVEPOINT ORA_SCRIPT");
    size_t number = 0;
    try {
        for (const Tokens& statement : statements) {
            // Counted before translation, so number is 1-based and at least 1 whenever the catch
            // runs.
            ++number;
            for (const std::string& sql : translateStatement(state, statement))
                execute(db, sql);
        }
    } catch (const std::exception& e) {
        // sqlite3_exec ignores its own failure here, so the original error is the one reported.
        sqlite3_exec(db, "ROLLBACK TO ORA_SCRIPT; RELEASE ORA_SCRIPT", nullptr, nullptr, nullptr);
        std::string text = joinTokens(statements[number - 1]);
        // Long statements are cut to 200 characters plus "..." in the message.
        if (text.size() > 200)
            text = text.substr(0, 200) + "...";
        throw EngineError(std::string(e.what()) + " (statement " + std::to_string(number) + ": " + text +
                          ")");
    }
    execute(db, "RELEASE ORA_SCRIPT");
}

void createRoutine(sqlite3* db, std::string_view qualifiedName, RoutineKind kind,
                   const std::vector<std::string>& parameters, std::string_view body) {
    ConnectionState& state = stateOf(db);
    std::vector<std::string> parts;
    // Splits on dots and upper-cases each part: "hr.pkg.f" gives HR, PKG, F. A doubled dot yields
    // an empty part, which isIdentifier rejects.
    for (size_t start = 0;;) {
        const size_t dot = qualifiedName.find('.', start);
        parts.push_back(
            base::upperAscii(qualifiedName.substr(start, dot == std::string_view::npos ? dot : dot - start)));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 3 || !isSchemaName(state, parts[0]))
        throw EngineError("a routine is named SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE: " +
                          std::string(qualifiedName));
    for (const std::string& part : parts)
        if (!isIdentifier(part))
            throw EngineError("invalid routine name: " + std::string(qualifiedName));
    std::string parameterList;
    for (const std::string& p : parameters) {
        if (!isIdentifier(p))
            throw EngineError("invalid parameter name '" + p + "' of " + std::string(qualifiedName));
        // For example, {"a","b"} gives "A,B", and no parameters give "".
        parameterList += (parameterList.empty() ? "" : ",") + base::upperAscii(p);
    }
    tokenize(body); // an unterminated literal or comment is refused now, not at the first call
    ensureCatalogueTables(db);
    Statement insert(
        db, "INSERT OR REPLACE INTO ORA_CATALOGUE_ROUTINE (NAME, SCHEMA_NAME, PACKAGE_NAME, ROUTINE_NAME, "
            "KIND, PARAMETERS, BODY) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The key is the upper-cased joined name, so INSERT OR REPLACE redefines an existing routine.
    // PACKAGE_NAME stays unbound, and therefore NULL, for two-part names.
    std::string name = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        name += "." + parts[i];
    insert.text(1, name);
    insert.text(2, parts[0]);
    if (parts.size() == 3)
        insert.text(3, parts[1]);
    insert.text(4, parts.back());
    insert.text(5, kind == RoutineKind::Function ? "FUNCTION" : "PROCEDURE");
    insert.text(6, parameterList);
    insert.text(7, body);
    insert.run(db);
    // Bumps the shared generation first, then forces this connection's own sync so that the new
    // routine is visible at once.
    bumpCatalogueGeneration();
    syncCatalogue(state, true);
}

unsigned long long catalogueGeneration() {
    return currentCatalogueGeneration();
}

void declarePrivateTable(sqlite3* db, std::string_view schema, std::string_view table,
                         std::string_view columnsDdl) {
    ConnectionState& state = stateOf(db);
    if (!isSchemaName(state, schema) || !isIdentifier(table))
        throw EngineError("invalid private table name: " + std::string(schema) + "." + std::string(table));
    const std::string name = storageName(schema, table);
    // Created here first, so that a column list SQLite refuses never reaches the catalogue, where it
    // would stop every later connection from installing.
    execute(db, "CREATE TEMP TABLE IF NOT EXISTS \"" + name + "\" (" + std::string(columnsDdl) + ")");
    // Recorded in this connection's state as well as in the catalogue row written below.
    state.privateTables.insert(name);
    ensureCatalogueTables(db);
    Statement insert(db,
                     "INSERT OR REPLACE INTO ORA_CATALOGUE_PRIVATE_TABLE (NAME, COLUMNS_DDL) VALUES (?, ?)");
    insert.text(1, name);
    insert.text(2, columnsDdl);
    insert.run(db);
    bumpCatalogueGeneration();
    syncCatalogue(state, true);
}

void setSessionUser(sqlite3* db, std::string_view user) {
    // Installs the connection first if needed, then replaces any previous user name.
    stateOf(db).user = std::string(user);
}

} // namespace est03::oracle_sqlite
