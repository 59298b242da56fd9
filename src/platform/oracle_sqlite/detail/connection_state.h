// What the personality keeps per connection: session values, the session user, the routines of the
// database file registered on this connection and the private tables it has created.
#pragma once

#include "platform/oracle_sqlite/oracle_sqlite.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct sqlite3_value;
struct sqlite3_stmt;

namespace est03::oracle_sqlite::detail {

struct RoutineDefinition {
    std::string name; // SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE, upper case
    std::string schema, package, routine;
    RoutineKind kind = RoutineKind::Function;
    std::vector<std::string> parameters;
    std::string body;
    // The SQLite function that runs it on a connection.
    std::string functionName() const;
};

struct ConnectionState;

// The SQLite function of one routine on one connection; owned by SQLite (freed by its destroy hook).
struct RoutineFunction {
    std::shared_ptr<ConnectionState> state; // kept alive while SQLite holds the function
    RoutineDefinition definition;
    bool translated = false;
    unsigned long long translatedGeneration = 0; // the body may hold other functions' bodies inline
    std::vector<std::string> statements;         // the body, translated
    std::vector<sqlite3_stmt*> prepared;         // kept between calls; finalized by uninstall()
    bool busy = false;                           // a recursive call prepares its own statements
    void finalize();
    ~RoutineFunction() { finalize(); }
};

struct ConnectionState : std::enable_shared_from_this<ConnectionState> {
    sqlite3* db = nullptr;
    std::string user;                 // USER: empty (NULL) until the host logs in
    std::vector<std::string> schemas; // the host's schemas, upper case; set when the personality is installed
    char decimalChar = '.';           // NLS_NUMERIC_CHARACTERS of the session: decimal, then group character
    char groupChar = ',';
    std::map<std::string, sqlite3_value*, std::less<>> session;     // names upper case
    std::recursive_mutex mutex;                                     // guards the catalogue cache
    std::map<std::string, RoutineDefinition, std::less<>> routines; // catalogue cache
    std::map<std::string, RoutineFunction*, std::less<>> registered;
    std::set<std::string, std::less<>> privateTables; // created on this connection
    unsigned long long syncedGeneration = ~0ull;
    int depth = 0;         // routine calls under way, one inside the other
    bool resynced = false; // the catalogue was re-read for a missing name during this translation
    // Functions being expanded into the statement under translation, outermost first; a name met again
    // inside its own expansion is left as a call.
    std::vector<std::string> inlining;
    std::set<std::string, std::less<>> inlineRecursive; // met inside their own expansion
    bool inlineSuppressed = false;                      // while a body is checked on its own

    ~ConnectionState();
    void clearSession();
};

// The state of a connection on which the personality is installed; throws EngineError otherwise.
ConnectionState& stateOf(sqlite3* db);

// Brings the connection up to date with the catalogue of its database file: registers routines
// created since, creates private tables declared since. `force` re-reads even when nothing changed
// in this process (another process may have written the catalogue).
void syncCatalogue(ConnectionState& state, bool force = false);
void bumpCatalogueGeneration();
unsigned long long currentCatalogueGeneration();

const RoutineDefinition* findRoutine(ConnectionState& state, std::string_view upperName);
// A package member named without schema: found when exactly one package of that name has it.
const RoutineDefinition* findPackageMember(ConnectionState& state, std::string_view package,
                                           std::string_view member);
bool isKnownPackage(ConnectionState& state, std::string_view upperPackage);

// The statements that run a routine body: a function body is one SELECT, a procedure body a list.
std::vector<std::string> translateRoutineBody(ConnectionState& state, const RoutineDefinition& routine);

// Runs one statement to its end, throwing EngineError with the engine's message.
void execute(sqlite3* db, const std::string& sql);

// Whether `word` (any case) is one of the schemas the connection was installed with.
bool isSchemaName(const ConnectionState& state, std::string_view word);

} // namespace est03::oracle_sqlite::detail
