#include "platform/sql/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <unordered_map>

#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/sql/ascii.h"
#include "platform/sql/query.h"
#include "platform/sql/value.h"

namespace est03::sql {

namespace {

// Enough for every template of a report family in its switched variants; beyond that the least
// recently used statements are finalised.
constexpr std::size_t kMaxIdleStatements = 128;
constexpr std::size_t kMaxTranslations = 512;

std::vector<Database*>& registry() {
    static std::vector<Database*> all;
    return all;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

std::string lineName(const std::string& line) {
    return trimmed(std::string_view(line).substr(0, line.find('=')));
}

} // namespace

struct Database::Cache {
    struct Idle {
        std::string key;
        sqlite3_stmt* statement;
    };
    std::list<Idle> idle; // most recently returned first
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::string>>> translations;
    unsigned long long translationsGeneration = 0; // catalogue the translations were made against
    std::size_t prepared = 0;
    std::size_t reused = 0;

    void finalizeAll() {
        for (auto& entry : idle)
            sqlite3_finalize(entry.statement);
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
        if (equalsIgnoreCase(db->alias_, alias))
            return db;
    return nullptr;
}

void Database::setParams(const std::vector<std::string>& lines) {
    params_ = lines;
}

void Database::setParamsText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    params_ = std::move(lines);
}

std::string Database::param(const std::string& name, const std::string& fallback) const {
    const std::string wanted = trimmed(name);
    for (const auto& line : params_) {
        if (equalsIgnoreCase(lineName(line), wanted)) {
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
    const std::string wanted = trimmed(name);
    for (const auto& line : params_)
        if (equalsIgnoreCase(lineName(line), wanted))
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
        // The per-connection state of an adopted handle belongs to the host's session and stays.
        oracle_sqlite::uninstall(handle);
        sqlite3_close_v2(handle);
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
    for (auto it = cache_->idle.begin(); it != cache_->idle.end(); ++it) {
        if (it->key.size() == engineSql.size() && it->key == engineSql) {
            sqlite3_stmt* statement = it->statement;
            cache_->idle.erase(it);
            ++cache_->reused;
            return statement;
        }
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
    cache_->idle.push_front({engineSql, statement});
    while (cache_->idle.size() > kMaxIdleStatements) {
        sqlite3_finalize(cache_->idle.back().statement);
        cache_->idle.pop_back();
    }
}

std::shared_ptr<const std::vector<std::string>> Database::translated(const std::string& text) {
    sqlite3* db = handle();
    // A translation may hold a stored function's body: a redefined routine must not keep the old one.
    if (const auto generation = oracle_sqlite::catalogueGeneration();
        generation != cache_->translationsGeneration) {
        cache_->translations.clear();
        cache_->translationsGeneration = generation;
    }
    if (auto it = cache_->translations.find(text); it != cache_->translations.end())
        return it->second;
    std::shared_ptr<const std::vector<std::string>> statements;
    try {
        statements = std::make_shared<const std::vector<std::string>>(oracle_sqlite::translate(db, text));
    } catch (const DatabaseError&) {
        throw;
    } catch (const std::exception& e) {
        throw DatabaseError(e.what());
    }
    if (cache_->translations.size() >= kMaxTranslations)
        cache_->translations.clear();
    cache_->translations.emplace(text, statements);
    return statements;
}

} // namespace est03::sql
