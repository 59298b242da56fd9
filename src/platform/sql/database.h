#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace est03::sql {

// A connection object registered under an alias (matched without regard to case). It either adopts a
// handle opened by someone else (never closing it) or connects on its own from its parameter list.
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
    // this connection's schemas added to those it already knows.
    void adoptHandle(sqlite3* handle);
    // Lets go of the handle: an adopted one stays open; an own connection is closed.
    void close();

    // Connects on its own from the parameter list (DATABASE=path of the database file), then runs the
    // after-connect hook. Called by statements that open while nothing is connected.
    void connect();
    std::function<void(Database&)> afterConnect;

    bool connected() const { return handle_ != nullptr; }
    bool ownsHandle() const { return owns_; }
    sqlite3* handle(); // connects on its own when nothing is attached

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
    struct Cache;
    std::unique_ptr<Cache> cache_;
    // Prepared statements are kept per connection by their final engine text; one checked out by an
    // open statement object is not handed to another at the same time.
    sqlite3_stmt* checkOut(const std::string& engineSql);
    void checkIn(const std::string& engineSql, sqlite3_stmt* statement);
    // The engine statements that run one text, cached by the text.
    std::shared_ptr<const std::vector<std::string>> translated(const std::string& text);
    void releaseHandle();

    std::string alias_;
    std::vector<std::string> params_;
    std::vector<std::string> schemas_;
    sqlite3* handle_ = nullptr;
    bool owns_ = false;
    std::vector<class Query*> queries_;
};

} // namespace est03::sql
