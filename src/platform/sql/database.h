#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
typedef struct pg_conn PGconn;

namespace est03::sql {

namespace driver {
class Connection;
class Statement;
} // namespace driver

// A connection object registered under an alias (matched without regard to case). It either adopts a
// handle opened by someone else (never closing it) or connects on its own from its parameter list. The
// handle is the embedded engine's (a database file) or a PostgreSQL server's (libpq); statements speak
// Oracle SQL to either through the engine's personality.
class Database {
public:
    explicit Database(std::string alias);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The connection registered under `alias` (case-insensitive), or nullptr.
    static Database* find(const std::string& alias);

    const std::string& alias() const { return alias_; }

    // Parameter list: NAME=value lines; names case-insensitive; the first line of a name wins.
    void setParams(const std::vector<std::string>& lines);
    void setParamsText(const std::string& text); // lines separated by \n or \r\n
    const std::vector<std::string>& params() const { return params_; }
    std::string param(const std::string& name, const std::string& fallback = {}) const;
    bool hasParam(const std::string& name) const;

    // The schemas that qualify the host's objects (KARVO in KARVO.LINHA), given to the Oracle
    // personality of every handle this connection adopts or opens. Set before the handle is attached.
    void setSchemas(std::vector<std::string> schemas) { schemas_ = std::move(schemas); }
    const std::vector<std::string>& schemas() const { return schemas_; }

    // Adopts a foreign open handle without owning it; the Oracle personality is installed on it, with
    // this connection's schemas added to those it already knows. On a server's connection the session
    // also gets the settings results are read by (client encoding UTF8, ISO dates).
    void adoptHandle(sqlite3* handle);
    void adoptHandle(PGconn* handle);
    // Lets go of the handle: an adopted one stays open; an own connection is closed.
    void close();

    // Connects on its own from the parameter list, then runs the after-connect hook. Called by
    // statements that open while nothing is connected. DATABASE is the path of a database file, or a
    // server: a postgresql:// URI or a libpq keyword string ("host=... dbname=..."); for a server,
    // USER NAME and PASSWORD fill in what the connection string leaves out (libpq's own password file
    // and service file work as usual). Error texts never show a password.
    void connect();
    std::function<void(Database&)> afterConnect;

    // After the server closed the session (a standby ends a session whose open transaction holds back
    // its replay): lets go of the dead connection and opens one again. An own connection connects anew
    // from the parameter list (afterConnect runs); an adopted handle is its adopter's, who re-adopts one
    // through `reopenHandle`. True when the connection is usable (also when it was never lost); false
    // when it was lost and cannot be opened here (an adopted handle without reopenHandle).
    bool reopenIfLost();
    std::function<void(Database&)> reopenHandle;

    bool connected() const { return connection_ != nullptr; }
    bool ownsHandle() const;
    // The engine handle; each connects on its own when nothing is attached, and gives nullptr when the
    // connection is the other engine's.
    sqlite3* handle();
    PGconn* postgresHandle();

    // The user the session's USER gives (the login of an own connection).
    void setSessionUser(const std::string& user);
    // Makes `role` the session's role on a server (SET ROLE, the name quoted as an identifier); the
    // embedded engine has no roles and refuses with an error.
    void enableRole(const std::string& role);

    // Statements open on this connection are told before the handle goes away.
    void registerQuery(class Query* q);
    void unregisterQuery(class Query* q);

    // Forgets prepared statements and translations (for instance after routines were created).
    void clearCaches();
    struct CacheStats {
        std::size_t prepared = 0; // statements compiled by the engine since the handle was attached
        std::size_t reused = 0;   // statements handed out again from the cache
        std::size_t idle = 0;     // statements waiting in the cache now
    };
    CacheStats cacheStats() const;

private:
    friend class Query;
    friend class ReadSnapshot;
    struct Cache;
    std::unique_ptr<Cache> cache_;
    driver::Connection& connection();
    // Prepared statements are kept per connection by their final engine text; one checked out by an
    // open statement object is not handed to another at the same time.
    std::unique_ptr<driver::Statement> checkOut(const std::string& engineSql);
    void checkIn(const std::string& engineSql, std::unique_ptr<driver::Statement> statement);
    // The engine statements that run one text, cached by the text.
    std::shared_ptr<const std::vector<std::string>> translated(const std::string& text);
    void attach(std::unique_ptr<driver::Connection> connection);
    void releaseHandle();

    std::string alias_;
    std::vector<std::string> params_;
    std::vector<std::string> schemas_;
    std::unique_ptr<driver::Connection> connection_;
    std::vector<class Query*> queries_;
};

// One consistent view of the database for as long as it lives: a read-only, repeatable-read
// transaction on a server, so that every statement of a report run (the master rows and the lists read
// beside them) sees the same committed data while others write. Session-private (temporary) tables
// may still be written inside it. Nothing is begun when a transaction is already open (the caller's
// transaction decides) or on the embedded engine, whose one writer at a time would wait for the run.
// Results still open when it ends stay readable.
//
// For as long as it lives the connection also reads as a report run wants to: the embedded engine keeps
// a larger page cache (a run's joins look the same pages of the smaller tables up again and again), the
// server's transaction gets more memory for its sorts and hashes. Both are bounded and given back at
// the end, so the host's own settings are as they were.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const std::string& databaseAlias = "Data_Base");
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // Whether this guard began a transaction.
    bool active() const { return began_; }

private:
    Database* db_ = nullptr;
    driver::Connection* connection_ = nullptr;
    bool began_ = false;
};

} // namespace est03::sql
