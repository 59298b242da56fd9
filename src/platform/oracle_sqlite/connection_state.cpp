/*
 * Keeps each SQLite connection's view of the Oracle catalogue tables and turns each stored routine
 * into an SQL function on that connection. A process-wide generation counter is bumped when a
 * catalogue is written. syncCatalogue reloads when the connection's synced generation differs, and
 * the lookups call it first under the state's mutex. loadCatalogue merges ORA_CATALOGUE_ROUTINE
 * into state.routines, registers each routine and creates the temporary tables that
 * ORA_CATALOGUE_PRIVATE_TABLE lists. runRoutine translates a body on its first call, keeps its
 * prepared statements, and translates again once the generation has moved and no call of it is
 * under way.
 */
#include "detail/connection_state.h"

#include "detail/tokens.h"
#include "detail/translator.h"

#include <sqlite3.h>

#include <atomic>

namespace est03::oracle_sqlite::detail {

namespace {

// Bumped whenever this process writes a catalogue, so other connections know to look again.
std::atomic<unsigned long long> catalogueGeneration{0};

struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    // sqlite3_finalize accepts a null statement, so a guard whose prepare failed is harmless to
    // destroy.
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // A NULL column reads as an empty string.
    return text ? std::string(text) : std::string();
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        // Items are not trimmed, and empty ones are dropped: A,,B gives A and B, and an empty text
        // gives none.
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

bool tableExists(sqlite3* db, const char* name) {
    StatementGuard q;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?", -1, &q.stmt,
                           nullptr) != SQLITE_OK)
        throw EngineError(sqlite3_errmsg(db));
    sqlite3_bind_text(q.stmt, 1, name, -1, SQLITE_STATIC);
    // A locked file must not pass for one without routines.
    const int rc = sqlite3_step(q.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw EngineError(sqlite3_errmsg(db));
    return rc == SQLITE_ROW;
}

// Binds the routine's arguments to the statement's :NAME parameters (names matched without case).
void bindArguments(sqlite3_stmt* stmt, const RoutineDefinition& routine, int argc, sqlite3_value** argv) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int p = 1; p <= count; ++p) {
        const char* name = sqlite3_bind_parameter_name(stmt, p);
        if (!name)
            continue;
        // name + 1 skips the one-character prefix, as in :NAME, before comparing with the
        // parameter names. A parameter without a name, or with no matching argument, is left
        // unbound.
        for (int a = 0; a < argc && a < static_cast<int>(routine.parameters.size()); ++a)
            if (base::equalsIgnoreCase(name + 1, routine.parameters[static_cast<size_t>(a)])) {
                sqlite3_bind_value(stmt, p, argv[a]);
                break;
            }
    }
}

void runRoutine(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* function = static_cast<RoutineFunction*>(sqlite3_user_data(context));
    const RoutineDefinition& routine = function->definition;
    sqlite3* db = sqlite3_context_db_handle(context);
    // The function is registered for any argument count, so the count is checked here against the
    // routine's parameters.
    if (static_cast<size_t>(argc) != routine.parameters.size()) {
        const std::string message =
            "PLS-00306: wrong number or types of arguments in call to '" + routine.name + "'";
        sqlite3_result_error(context, message.c_str(), -1);
        return;
    }
    try {
        // Another function's body may be written into this one's statements: a catalogue change since
        // they were translated may have redefined it. A call under way keeps what it runs.
        const unsigned long long generation = currentCatalogueGeneration();
        if (function->translated && function->translatedGeneration != generation && !function->busy) {
            function->finalize();
            function->translated = false;
        }
        if (!function->translated) {
            function->statements = translateRoutineBody(*function->state, routine);
            function->translated = true;
            function->translatedGeneration = generation;
        }
    } catch (const std::exception& e) {
        // A translation failure becomes the SQL error of this call, prefixed with the routine
        // name.
        const std::string message = routine.name + ": " + e.what();
        sqlite3_result_error(context, message.c_str(), -1);
        return;
    }
    // Each nested call runs on the C stack; a routine that never stops calling itself must fail, not crash.
    constexpr int maximumDepth = 50;
    if (function->state->depth >= maximumDepth) {
        sqlite3_result_error(context, "ORA-00036: maximum number of recursive SQL levels (50) exceeded", -1);
        return;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } nesting{function->state->depth};
    // A call of a routine that is already running, directly or through another routine, leaves the
    // cached statements alone, because the outer call is still stepping them. It prepares its own
    // statements, and the guard finalizes them at the end of each step.
    const bool reuse = !function->busy;
    if (reuse) {
        function->busy = true;
        // After a new translation, finalize() has emptied prepared. The vector is grown back to
        // one null slot per statement, and each slot is filled at its first prepare.
        function->prepared.resize(function->statements.size(), nullptr);
    }
    struct Release {
        RoutineFunction* function;
        bool reuse;
        ~Release() {
            if (reuse)
                function->busy = false;
        }
    } release{function, reuse};
    for (size_t s = 0; s < function->statements.size(); ++s) {
        StatementGuard own;
        sqlite3_stmt* stmt = reuse ? function->prepared[s] : nullptr;
        if (!stmt) {
            // A statement that fails to prepare leaves its slot null, so the next call tries it
            // again.
            if (sqlite3_prepare_v3(db, function->statements[s].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                                   nullptr) != SQLITE_OK) {
                const std::string message = std::string(sqlite3_errmsg(db));
                sqlite3_result_error(context, message.c_str(), -1);
                return;
            }
            if (reuse)
                function->prepared[s] = stmt;
            else
                own.stmt = stmt;
        }
        bindArguments(stmt, routine, argc, argv);
        int rc = sqlite3_step(stmt);
        // A function's value is column 0 of the first row of its one statement. Further rows are
        // ignored, no row gives NULL, and the call returns after that statement. A procedure steps
        // each statement to its end, discarding rows, and yields NULL.
        const bool isFunction = routine.kind == RoutineKind::Function;
        if (isFunction && rc == SQLITE_ROW)
            sqlite3_result_value(context, sqlite3_column_value(stmt, 0));
        while (!isFunction && rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // The message is copied before reset and clear, so the statement goes back to the
            // cache ready for the next call.
            const std::string message = sqlite3_errmsg(db);
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            sqlite3_result_error(context, message.c_str(), -1);
            return;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (isFunction) {
            if (rc == SQLITE_DONE)
                sqlite3_result_null(context);
            return;
        }
    }
    sqlite3_result_null(context);
}

void destroyRoutine(void* data) {
    auto* function = static_cast<RoutineFunction*>(data);
    if (function->state) {
        // The entry is erased only while it still points at this object, so a newer registration
        // under the same name is left in place.
        auto it = function->state->registered.find(function->definition.name);
        if (it != function->state->registered.end() && it->second == function)
            function->state->registered.erase(it);
    }
    delete function;
}

void registerRoutine(ConnectionState& state, const RoutineDefinition& routine) {
    auto found = state.registered.find(routine.name);
    if (found != state.registered.end()) {
        const RoutineDefinition& old = found->second->definition;
        // An unchanged definition keeps its function and its cached statements. Any change to
        // body, parameters or kind registers a new function.
        if (old.body == routine.body && old.parameters == routine.parameters && old.kind == routine.kind)
            return;
    }
    auto* function = new RoutineFunction;
    function->state = state.shared_from_this();
    function->definition = routine;
    // Registering replaces (and destroys) the previous definition on this connection; while statements
    // run that is refused, and the old definition stays until the next synchronisation.
    const int rc = sqlite3_create_function_v2(state.db, routine.functionName().c_str(), -1, SQLITE_UTF8,
                                              function, runRoutine, nullptr, nullptr, destroyRoutine);
    if (rc != SQLITE_OK)
        return; // destroyRoutine already freed it
    state.registered[routine.name] = function;
}

void loadCatalogue(ConnectionState& state) {
    std::map<std::string, RoutineDefinition, std::less<>> routines;
    if (tableExists(state.db, "ORA_CATALOGUE_ROUTINE")) {
        StatementGuard q;
        if (sqlite3_prepare_v2(state.db,
                               "SELECT NAME, SCHEMA_NAME, PACKAGE_NAME, ROUTINE_NAME, KIND, PARAMETERS, BODY "
                               "FROM ORA_CATALOGUE_ROUTINE",
                               -1, &q.stmt, nullptr) != SQLITE_OK)
            throw EngineError(sqlite3_errmsg(state.db));
        while (sqlite3_step(q.stmt) == SQLITE_ROW) {
            RoutineDefinition r;
            r.name = columnText(q.stmt, 0);
            r.schema = columnText(q.stmt, 1);
            r.package = columnText(q.stmt, 2);
            r.routine = columnText(q.stmt, 3);
            // Any KIND other than PROCEDURE, an empty one included, is read as a function.
            r.kind = columnText(q.stmt, 4) == "PROCEDURE" ? RoutineKind::Procedure : RoutineKind::Function;
            r.parameters = splitList(columnText(q.stmt, 5));
            r.body = columnText(q.stmt, 6);
            routines.emplace(r.name, std::move(r));
        }
        // The step loop stops on any code that is not a row. An error other than DONE or OK left
        // on the connection is raised.
        if (sqlite3_errcode(state.db) != SQLITE_DONE && sqlite3_errcode(state.db) != SQLITE_OK)
            throw EngineError(sqlite3_errmsg(state.db));
    }
    // Merged in place: definitions handed out by findRoutine() stay where they are.
    for (auto it = state.routines.begin(); it != state.routines.end();)
        it = routines.count(it->first) ? std::next(it) : state.routines.erase(it);
    // Assigning over an existing key keeps that entry's address. Routines gone from the table were
    // erased just above, and a missing table empties the map.
    for (auto& [name, routine] : routines)
        state.routines[name] = std::move(routine);
    for (const auto& [name, routine] : state.routines)
        registerRoutine(state, routine);

    if (tableExists(state.db, "ORA_CATALOGUE_PRIVATE_TABLE")) {
        StatementGuard q;
        if (sqlite3_prepare_v2(state.db, "SELECT NAME, COLUMNS_DDL FROM ORA_CATALOGUE_PRIVATE_TABLE", -1,
                               &q.stmt, nullptr) != SQLITE_OK)
            throw EngineError(sqlite3_errmsg(state.db));
        // All rows are read before any table is created, so no CREATE runs while this query is
        // still stepping.
        std::vector<std::pair<std::string, std::string>> declared;
        int rc;
        while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW)
            declared.emplace_back(columnText(q.stmt, 0), columnText(q.stmt, 1));
        if (rc != SQLITE_DONE)
            throw EngineError(sqlite3_errmsg(state.db));
        for (const auto& [name, columns] : declared) {
            // A table already created on this connection is not created again, even if its column
            // text has changed.
            if (state.privateTables.count(name))
                continue;
            std::string quoted;
            // Double quotes in the name are doubled to keep it one quoted identifier: a"b becomes
            // "a""b".
            for (char c : name)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            execute(state.db, "CREATE TEMP TABLE IF NOT EXISTS \"" + quoted + "\" (" + columns + ")");
            state.privateTables.insert(name);
        }
    }
}

} // namespace

// Dots become "__", and any other character that is not a letter, digit or '_' becomes '_'.
// HR.PKG.FN becomes HR__PKG__FN.
std::string RoutineDefinition::functionName() const {
    std::string result;
    result.reserve(name.size() + 4);
    for (char c : name) {
        if (c == '.')
            result += "__";
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            result += c;
        else
            result += '_';
    }
    return result;
}

void RoutineFunction::finalize() {
    // Every slot is finalized, null ones included, and the vector is emptied so runRoutine sizes
    // it again.
    for (sqlite3_stmt*& stmt : prepared) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    prepared.clear();
}

ConnectionState::~ConnectionState() {
    clearSession();
}

void ConnectionState::clearSession() {
    for (auto& [name, value] : session)
        sqlite3_value_free(value);
    session.clear();
}

void bumpCatalogueGeneration() {
    ++catalogueGeneration;
}

unsigned long long currentCatalogueGeneration() {
    return catalogueGeneration.load();
}

void syncCatalogue(ConnectionState& state, bool force) {
    std::lock_guard lock(state.mutex);
    // The generation is read before loading. A bump that lands during the load leaves
    // syncedGeneration behind, so the next call loads again.
    const unsigned long long generation = catalogueGeneration.load();
    if (!force && generation == state.syncedGeneration)
        return;
    loadCatalogue(state);
    state.syncedGeneration = generation;
}

const RoutineDefinition* findRoutine(ConnectionState& state, std::string_view upperName) {
    std::lock_guard lock(state.mutex);
    // The lock is held across syncCatalogue, which takes the same mutex again on this thread.
    syncCatalogue(state);
    auto it = state.routines.find(upperName);
    // resynced is set and never cleared here, so the forced reload for an unknown name happens at
    // most once per connection.
    if (it == state.routines.end() && !state.resynced) {
        // Another process may have created it since this connection last looked.
        state.resynced = true;
        syncCatalogue(state, true);
        it = state.routines.find(upperName);
    }
    // The pointer stays valid across later reloads as long as the routine stays in the catalogue,
    // because loading merges in place.
    return it == state.routines.end() ? nullptr : &it->second;
}

bool isKnownPackage(ConnectionState& state, std::string_view upperPackage) {
    std::lock_guard lock(state.mutex);
    syncCatalogue(state);
    for (const auto& [name, routine] : state.routines)
        if (routine.package == upperPackage)
            return true;
    return false;
}

const RoutineDefinition* findPackageMember(ConnectionState& state, std::string_view package,
                                           std::string_view member) {
    std::lock_guard lock(state.mutex);
    syncCatalogue(state);
    const RoutineDefinition* found = nullptr;
    const std::string upperMember = base::upperAscii(member);
    for (const auto& [name, routine] : state.routines) {
        // The package is compared as given and the member in upper case. A second match, from
        // another schema, is an error rather than a choice.
        if (routine.package != package || routine.routine != upperMember)
            continue;
        if (found)
            throw EngineError("PLS-00201: identifier '" + std::string(package) + "." + upperMember +
                              "' is ambiguous: more than one schema has the package");
        found = &routine;
    }
    return found;
}

std::vector<std::string> translateRoutineBody(ConnectionState& state, const RoutineDefinition& routine) {
    const Tokens tokens = tokenize(routine.body);
    if (routine.kind == RoutineKind::Function) {
        // A function body must translate to exactly one statement; runRoutine reads the function's
        // value from it.
        std::vector<std::string> statements = translateText(state, routine.body);
        if (statements.size() != 1)
            throw EngineError("a function body must be one SELECT: " + routine.name);
        return statements;
    }
    // A procedure body that starts with BEGIN is translated as a block text. Otherwise the whole
    // body is read as the statements of a block.
    if (!tokens.empty() && tokens.front().isWord("BEGIN"))
        return translateText(state, routine.body);
    return translateBlockBody(state, tokens, 0, tokens.size());
}

void execute(sqlite3* db, const std::string& sql) {
    // One statement only: text read back from the database file must not smuggle in a second one.
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, &tail) != SQLITE_OK)
        throw EngineError(sqlite3_errmsg(db));
    StatementGuard guard{stmt};
    // Trailing whitespace is skipped. Text that then follows and does not start with ';' is
    // refused.
    while (tail && *tail && std::isspace(static_cast<unsigned char>(*tail)))
        ++tail;
    if (tail && *tail && *tail != ';')
        throw EngineError("more than one statement in: " + sql);
    // An empty or comment-only text prepares to no statement and does nothing.
    if (!stmt)
        return;
    int rc;
    // Rows are stepped through and discarded until DONE; any other code is an error.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw EngineError(sqlite3_errmsg(db));
}

bool isSchemaName(const ConnectionState& state, std::string_view word) {
    for (const std::string& s : state.schemas)
        if (base::equalsIgnoreCase(s, word))
            return true;
    return false;
}

} // namespace est03::oracle_sqlite::detail
