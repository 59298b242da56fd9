#include "platform/sql/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/ascii_text.h"
#include "platform/base/lru_cache.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/sql/query.h"
#include "platform/sql/value.h"

namespace est03::sql {

namespace {

// Enough for every template of a report family in its switched variants; beyond that the least
// recently used statements are finalised and the least recently used translations dropped.
constexpr std::size_t kMaxIdleStatements = 128;
constexpr std::size_t kMaxTranslations = 512;

std::vector<Database*>& registry() {
    static std::vector<Database*> all;
    return all;
}

std::string_view lineName(std::string_view line) {
    return base::trimmed(line.substr(0, line.find('=')));
}

} // namespace

struct Database::Cache {
    // Finalises a statement when the cache lets go of it.
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;
    using Statements = std::shared_ptr<const std::vector<std::string>>;

    base::LruCache<Statement> idle{kMaxIdleStatements};        // by engine text; checked in, waiting
    base::LruCache<Statements> translations{kMaxTranslations}; // by Oracle text
    unsigned long long translationsGeneration = 0;             // catalogue the translations were made against
    std::size_t prepared = 0;
    std::size_t reused = 0;

    void finalizeAll() {
        idle.clear();
        translations.clear();
    }
};

Database::Database(std::string alias) : cache_(std::make_unique<Cache>()), alias_(std::move(alias)) {
    if (find(alias_))
        throw DatabaseError("Database alias '" + alias_ + "' is already in use");
    registry().push_back(this);
}

Database::~Database() {
    releaseHandle();
    // Statement objects bound to this connection object must not reach it any more.
    for (Query* q : std::vector<Query*>(queries_))
        q->databaseGone(this);
    std::erase(registry(), this);
}

Database* Database::find(const std::string& alias) {
    for (Database* db : registry())
        if (base::equalsIgnoreCase(db->alias_, alias))
            return db;
    return nullptr;
}

void Database::setParams(const std::vector<std::string>& lines) {
    params_ = lines;
}

void Database::setParamsText(const std::string& text) {
    params_ = base::splitLines(text);
}

std::string Database::param(const std::string& name, const std::string& fallback) const {
    const std::string_view wanted = base::trimmed(name);
    for (const auto& line : params_) {
        if (base::equalsIgnoreCase(lineName(line), wanted)) {
            const std::size_t eq = line.find('=');
            std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            if (!value.empty() && value.back() == '\r')
                value.pop_back();
            return value;
        }
    }
    return fallback;
}

bool Database::hasParam(const std::string& name) const {
    const std::string_view wanted = base::trimmed(name);
    for (const auto& line : params_)
        if (base::equalsIgnoreCase(lineName(line), wanted))
            return true;
    return false;
}

void Database::adoptHandle(sqlite3* handle) {
    releaseHandle();
    if (!handle)
        return;
    try {
        oracle_sqlite::install(handle, schemas_);
    } catch (const std::exception& e) {
        throw DatabaseError(e.what());
    }
    handle_ = handle;
    owns_ = false;
}

void Database::close() {
    releaseHandle();
}

void Database::releaseHandle() {
    if (!handle_)
        return;
    for (Query* q : std::vector<Query*>(queries_))
        q->detachFromHandle();
    cache_->finalizeAll();
    cache_->prepared = cache_->reused = 0;
    sqlite3* handle = handle_;
    const bool owned = owns_;
    handle_ = nullptr;
    owns_ = false;
    if (owned) {
        oracle_sqlite::uninstall(handle);
        sqlite3_close_v2(handle);
    } else {
        // The per-connection state of an adopted handle belongs to the host's session and stays, but
        // no statement of ours may: the host must be able to close its connection.
        oracle_sqlite::releaseStatements(handle);
    }
}

void Database::connect() {
    if (handle_)
        return;
    const std::string path = param("DATABASE");
    if (path.empty())
        throw DatabaseError("Cannot connect '" + alias_ +
                            "': the parameter DATABASE (the database file) is missing");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw DatabaseError("Cannot connect '" + alias_ + "': database file '" + path + "' does not exist");
    sqlite3* handle = nullptr;
    try {
        handle = oracle_sqlite::openDatabase(path, schemas_, false);
    } catch (const std::exception& e) {
        if (handle) {
            oracle_sqlite::uninstall(handle);
            sqlite3_close_v2(handle);
        }
        throw DatabaseError("Cannot connect '" + alias_ + "' to '" + path + "': " + e.what());
    }
    // The file may exist and still not be a database; find out now rather than at the first statement.
    char* message = nullptr;
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(handle);
        sqlite3_free(message);
        oracle_sqlite::uninstall(handle);
        sqlite3_close_v2(handle);
        throw DatabaseError("Cannot connect '" + alias_ + "' to '" + path + "': " + reason);
    }
    handle_ = handle;
    owns_ = true;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            releaseHandle();
            throw;
        }
    }
}

sqlite3* Database::handle() {
    if (!handle_)
        connect();
    return handle_;
}

void Database::registerQuery(Query* q) {
    if (std::find(queries_.begin(), queries_.end(), q) == queries_.end())
        queries_.push_back(q);
}

void Database::unregisterQuery(Query* q) {
    std::erase(queries_, q);
}

void Database::clearCaches() {
    cache_->finalizeAll();
}

Database::CacheStats Database::cacheStats() const {
    return {cache_->prepared, cache_->reused, cache_->idle.size()};
}

sqlite3_stmt* Database::checkOut(const std::string& engineSql) {
    sqlite3* db = handle();
    if (auto statement = cache_->idle.take(engineSql)) {
        ++cache_->reused;
        return statement->release();
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, engineSql.c_str(), static_cast<int>(engineSql.size()), &statement, &tail) !=
        SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        throw DatabaseError(message);
    }
    // One text, one statement: anything after the first statement would otherwise be dropped unseen.
    if (tail && *tail) {
        sqlite3_stmt* extra = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, -1, &extra, nullptr);
        const bool more = rc != SQLITE_OK || extra != nullptr;
        sqlite3_finalize(extra);
        if (more) {
            sqlite3_finalize(statement);
            throw DatabaseError("More than one statement in one SQL text: " + std::string(tail));
        }
    }
    if (!statement)
        throw DatabaseError("The SQL text holds no statement");
    ++cache_->prepared;
    return statement;
}

void Database::checkIn(const std::string& engineSql, sqlite3_stmt* statement) {
    if (!statement)
        return;
    if (!handle_ || sqlite3_db_handle(statement) != handle_) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    cache_->idle.put(engineSql, Cache::Statement(statement));
}

std::shared_ptr<const std::vector<std::string>> Database::translated(const std::string& text) {
    sqlite3* db = handle();
    // A translation may hold a stored function's body: a redefined routine must not keep the old one.
    if (const auto generation = oracle_sqlite::catalogueGeneration();
        generation != cache_->translationsGeneration) {
        cache_->translations.clear();
        cache_->translationsGeneration = generation;
    }
    if (const auto* statements = cache_->translations.find(text))
        return *statements;
    std::shared_ptr<const std::vector<std::string>> statements;
    try {
        statements = std::make_shared<const std::vector<std::string>>(oracle_sqlite::translate(db, text));
    } catch (const DatabaseError&) {
        throw;
    } catch (const std::exception& e) {
        throw DatabaseError(e.what());
    }
    return cache_->translations.put(text, std::move(statements));
}

} // namespace est03::sql
