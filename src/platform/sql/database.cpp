#include "platform/sql/database.h"

#include <algorithm>

#include "detail/driver.h"
#include "platform/base/ascii_text.h"
#include "platform/base/lru_cache.h"
#include "platform/sql/connection_text.h"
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
    using Statement = std::unique_ptr<driver::Statement>;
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
    if (handle)
        attach(driver::adoptSqlite(handle, schemas_));
}

void Database::adoptHandle(PGconn* handle) {
    releaseHandle();
    if (handle)
        attach(driver::adoptPostgres(handle, schemas_));
}

void Database::attach(std::unique_ptr<driver::Connection> connection) {
    connection_ = std::move(connection);
}

void Database::close() {
    releaseHandle();
}

bool Database::ownsHandle() const {
    return connection_ && connection_->owned();
}

void Database::releaseHandle() {
    if (!connection_)
        return;
    for (Query* q : std::vector<Query*>(queries_))
        q->detachFromHandle();
    // Our statements go before the connection: an adopted one is the host's to close.
    cache_->finalizeAll();
    cache_->prepared = cache_->reused = 0;
    connection_.reset();
}

void Database::connect() {
    if (connection_)
        return;
    const std::string target = param("DATABASE");
    if (target.empty())
        throw DatabaseError("Cannot connect '" + alias_ +
                            "': the parameter DATABASE (the database file or server) is missing");
    const ConnectionText connection(target);
    try {
        if (connection.server())
            connection_ =
                driver::connectPostgres(connection, param("USER NAME"), param("PASSWORD"), schemas_);
        else
            connection_ = driver::openSqlite(target, schemas_);
    } catch (const std::exception& e) {
        // A server as libpq read it, without a password (connection_text.h).
        throw DatabaseError("Cannot connect '" + alias_ + "' to " +
                            (connection.server() ? connection.shown() : "'" + target + "'") + ": " +
                            e.what());
    }
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            releaseHandle();
            throw;
        }
    }
}

bool Database::reopenIfLost() {
    if (!connection_ || !connection_->lost())
        return true;
    const bool owned = connection_->owned();
    releaseHandle();
    if (owned) {
        connect();
        return true;
    }
    if (!reopenHandle)
        return false;
    reopenHandle(*this);
    return connection_ != nullptr;
}

driver::Connection& Database::connection() {
    if (!connection_)
        connect();
    return *connection_;
}

sqlite3* Database::handle() {
    return connection().sqliteHandle();
}

PGconn* Database::postgresHandle() {
    return connection().postgresHandle();
}

void Database::setSessionUser(const std::string& user) {
    connection().setSessionUser(user);
}

void Database::enableRole(const std::string& role) {
    connection().enableRole(role);
}

void driver::Connection::enableRole(const std::string&) {
    throw DatabaseError("this database engine has no roles to enable");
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

std::unique_ptr<driver::Statement> Database::checkOut(const std::string& engineSql) {
    driver::Connection& engine = connection();
    if (auto statement = cache_->idle.take(engineSql)) {
        ++cache_->reused;
        return std::move(*statement);
    }
    auto statement = engine.prepare(engineSql);
    ++cache_->prepared;
    return statement;
}

void Database::checkIn(const std::string& engineSql, std::unique_ptr<driver::Statement> statement) {
    // A statement of a connection that has gone since it was checked out is not kept.
    if (!statement || !connection_ || &statement->connection() != connection_.get())
        return;
    statement->reset();
    cache_->idle.put(engineSql, std::move(statement));
}

std::shared_ptr<const std::vector<std::string>> Database::translated(const std::string& text) {
    driver::Connection& engine = connection();
    // A translation may hold a stored function's body: a redefined routine must not keep the old one.
    if (const auto generation = engine.catalogueGeneration(); generation != cache_->translationsGeneration) {
        cache_->translations.clear();
        cache_->translationsGeneration = generation;
    }
    if (const auto* statements = cache_->translations.find(text))
        return *statements;
    auto statements = std::make_shared<const std::vector<std::string>>(engine.translate(text));
    return cache_->translations.put(text, std::move(statements));
}

ReadSnapshot::ReadSnapshot(const std::string& databaseAlias) {
    Database* db = Database::find(databaseAlias);
    if (!db)
        throw DatabaseError("Database '" + databaseAlias + "' not found");
    db_ = db;
    connection_ = &db->connection();
    began_ = connection_->beginReadSnapshot();
}

ReadSnapshot::ReadSnapshot(Database& db) : db_(&db), connection_(&db.connection()) {
    began_ = connection_->beginReadSnapshot();
}

ReadSnapshot::~ReadSnapshot() {
    // Only the connection it began on: a handle let go of in between took its transaction with it.
    if (!db_ || db_->connection_.get() != connection_)
        return;
    try {
        connection_->endReadSnapshot();
    } catch (const std::exception&) {
        // It only read: a transaction that cannot end cleanly loses nothing, and the connection says
        // so at its next statement.
    }
}

} // namespace est03::sql
