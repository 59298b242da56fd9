// The embedded engine behind the driver seam: SQLite with the Oracle personality.
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "detail/driver.h"
#include "platform/base/ascii_text.h"
#include "platform/base/run_progress.h"
#include "platform/base/utf8_text.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace est03::sql::driver {

namespace {

class SqliteConnection;

// A bound list reaches the engine as a JSON array, which the personality reads with json_each: numbers
// and day counts as numbers, texts as strings.
std::string jsonArray(const std::vector<Value>& items) {
    std::string json = "[";
    for (const Value& item : items) {
        if (json.size() > 1)
            json += ',';
        switch (item.type()) {
        case Value::Type::Integer:
            json += std::to_string(item.asInteger());
            break;
        case Value::Type::Double:
        case Value::Type::DateTime: {
            char buffer[32];
            json.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, item.asDouble()).ptr);
            break;
        }
        case Value::Type::Text:
            json += '"';
            for (const char c : item.asText()) {
                if (c == '"' || c == '\\') {
                    json += '\\';
                    json += c;
                } else if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    json += escaped;
                } else {
                    json += c;
                }
            }
            json += '"';
            break;
        default:
            json += "null";
        }
    }
    return json + "]";
}

class SqliteStatement final : public Statement {
public:
    SqliteStatement(const SqliteConnection& owner, sqlite3* db, sqlite3_stmt* statement);
    ~SqliteStatement() override { sqlite3_finalize(statement_); }

    const Connection& connection() const override;
    const std::vector<std::string>& parameterNames() const override { return parameters_; }
    bool execute(const std::vector<Value>& values, bool wantRows) override;
    bool next() override;
    bool rewind() override;
    std::int64_t changes() const override { return changes_; }
    const std::vector<std::string>& columnNames() const override { return columns_; }
    void readRow(std::vector<Value>& row) override;
    void reset() override {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    [[noreturn]] void fail() const;
    bool step();
    int stepWatched();
    const SqliteConnection& owner_;
    sqlite3* db_;
    sqlite3_stmt* statement_;
    std::vector<std::string> parameters_;
    std::vector<std::string> columns_;
    std::vector<bool> isDate_;       // this run's date columns
    std::vector<bool> declaredDate_; // columns declared DATE
    std::vector<int> bareParameter_; // the parameter a column stands for alone (":P_DATA"), or -1
    std::int64_t changes_ = 0;
};

class SqliteConnection final : public Connection {
public:
    SqliteConnection(sqlite3* handle, bool owned) : handle_(handle), owned_(owned) {}
    ~SqliteConnection() override {
        if (owned_) {
            oracle_sqlite::uninstall(handle_);
            sqlite3_close_v2(handle_);
        } else {
            // The per-connection state of an adopted handle belongs to the host's session and stays,
            // but no statement of ours may: the host must be able to close its connection. Our own
            // statements are finalised before the connection object goes.
            oracle_sqlite::releaseStatements(handle_);
        }
    }

    bool owned() const override { return owned_; }

    std::unique_ptr<Statement> prepare(const std::string& engineSql) override {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(handle_, engineSql.c_str(), static_cast<int>(engineSql.size()), &statement,
                               &tail) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(handle_);
            sqlite3_finalize(statement);
            throw DatabaseError(message);
        }
        // One text, one statement: anything after the first statement would otherwise be dropped unseen.
        if (tail && *tail) {
            sqlite3_stmt* extra = nullptr;
            const int rc = sqlite3_prepare_v2(handle_, tail, -1, &extra, nullptr);
            const bool more = rc != SQLITE_OK || extra != nullptr;
            sqlite3_finalize(extra);
            if (more) {
                sqlite3_finalize(statement);
                throw DatabaseError("More than one statement in one SQL text: " + std::string(tail));
            }
        }
        if (!statement)
            throw DatabaseError("The SQL text holds no statement");
        return std::make_unique<SqliteStatement>(*this, handle_, statement);
    }

    std::vector<std::string> translate(const std::string& oracleSql) override {
        try {
            return oracle_sqlite::translate(handle_, oracleSql);
        } catch (const DatabaseError&) {
            throw;
        } catch (const std::exception& e) {
            throw DatabaseError(e.what());
        }
    }

    unsigned long long catalogueGeneration() const override { return oracle_sqlite::catalogueGeneration(); }

    void setSessionUser(const std::string& user) override { oracle_sqlite::setSessionUser(handle_, user); }

    // A file has one writer at a time: a transaction held open for a whole report run would hold off
    // the host's writes, so the embedded engine reads without one. What a run wants of it is a page
    // cache that holds the pages its joins come back to (a box's line, chamber, sales order, the rows of
    // the smaller tables by their keys): the default 2 MB cache read them from the file again for every
    // box. Pages are taken as they are read, so a run that reads little takes little; the host's size
    // comes back at the end, and with it the memory.
    bool beginReadSnapshot() override {
        const long long before = cacheSize();
        const long long pageSize = pragmaValue("PRAGMA page_size");
        const long long kib = before < 0 ? -before : before * pageSize / 1024;
        cacheSizes_.push_back(before);
        if (kib < kRunPageCacheKib)
            setCacheSize(-kRunPageCacheKib);
        return false;
    }
    void endReadSnapshot() override {
        if (cacheSizes_.empty())
            return;
        const long long before = cacheSizes_.back();
        cacheSizes_.pop_back();
        if (cacheSize() != before)
            setCacheSize(before);
    }

    sqlite3* sqliteHandle() override { return handle_; }

private:
    static constexpr long long kRunPageCacheKib = 64 * 1024;

    long long pragmaValue(const char* pragma) const {
        sqlite3_stmt* statement = nullptr;
        long long value = 0;
        if (sqlite3_prepare_v2(handle_, pragma, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }
    long long cacheSize() const { return pragmaValue("PRAGMA cache_size"); }
    void setCacheSize(long long size) {
        const std::string pragma = "PRAGMA cache_size = " + std::to_string(size);
        sqlite3_exec(handle_, pragma.c_str(), nullptr, nullptr, nullptr);
    }

    sqlite3* handle_;
    bool owned_;
    std::vector<long long> cacheSizes_; // the size each open run found, innermost last
};

SqliteStatement::SqliteStatement(const SqliteConnection& owner, sqlite3* db, sqlite3_stmt* statement)
    : owner_(owner), db_(db), statement_(statement) {
    const int count = sqlite3_bind_parameter_count(statement_);
    for (int k = 1; k <= count; ++k) {
        const char* raw = sqlite3_bind_parameter_name(statement_, k);
        if (!raw || !raw[1]) {
            sqlite3_finalize(statement_);
            throw DatabaseError("The statement has a parameter without a name");
        }
        parameters_.emplace_back(raw + 1); // without the leading ':'
    }
    const int columns = sqlite3_column_count(statement_);
    for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(statement_, c);
        const char* declared = sqlite3_column_decltype(statement_, c);
        columns_.emplace_back(name ? name : "");
        declaredDate_.push_back(declared && base::equalsIgnoreCase(declared, "DATE"));
        // A bind alone in the select list has no declared type; Oracle gives it the type it was bound
        // with, so a date bound there comes back a date, not its day count.
        int parameter = -1;
        if (!declared && name && name[0] == ':')
            for (std::size_t k = 0; k < parameters_.size(); ++k)
                if (base::equalsIgnoreCase(parameters_[k], name + 1))
                    parameter = static_cast<int>(k);
        bareParameter_.push_back(parameter);
    }
    isDate_ = declaredDate_;
}

namespace {

// The folder where the engine puts its temporary files (large sorts, temporary tables such as the key
// lists), found the way it finds it: the first of its own setting, SQLITE_TMPDIR, TMPDIR, /var/tmp,
// /usr/tmp, /tmp and the current folder that is a folder it may write in.
std::string engineTemporaryFolder() {
    std::vector<const char*> candidates{sqlite3_temp_directory,
                                        std::getenv("SQLITE_TMPDIR"),
                                        std::getenv("TMPDIR"),
                                        "/var/tmp",
                                        "/usr/tmp",
                                        "/tmp",
                                        "."};
    for (const char* folder : candidates) {
        struct stat st {};
        if (folder && ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder, W_OK | X_OK) == 0)
            return folder;
    }
    return ".";
}

} // namespace

void SqliteStatement::fail() const {
    std::string message = sqlite3_errmsg(db_);
    // "database or disk is full" alone sends the user to the database's disk, while a report that only
    // reads fills the temporary folder: say which folder that is.
    if ((sqlite3_errcode(db_) & 0xFF) == SQLITE_FULL) {
        const std::string folder = engineTemporaryFolder();
        message += sqlite3_stmt_readonly(statement_)
                       ? ": no room left in the temporary folder " + folder +
                             ", where the engine sorts large results (TMPDIR chooses it)"
                       : ": no room left in the temporary folder " + folder +
                             " (the engine's sorts and temporary tables; TMPDIR chooses it) or on the "
                             "database's disk";
    }
    throw DatabaseError(message);
}

const Connection& SqliteStatement::connection() const {
    return owner_;
}

bool SqliteStatement::execute(const std::vector<Value>& values, bool wantRows) {
    sqlite3_reset(statement_);
    for (std::size_t c = 0; c < isDate_.size(); ++c) {
        const int k = bareParameter_[c];
        isDate_[c] =
            declaredDate_[c] || (k >= 0 && static_cast<std::size_t>(k) < values.size() &&
                                 values[static_cast<std::size_t>(k)].type() == Value::Type::DateTime);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const Value& v = values[i];
        int rc = SQLITE_OK;
        switch (v.type()) {
        case Value::Type::Null:
            rc = sqlite3_bind_null(statement_, k);
            break;
        case Value::Type::Integer:
            rc = sqlite3_bind_int64(statement_, k, v.asInteger());
            break;
        case Value::Type::Double:
        case Value::Type::DateTime:
            rc = sqlite3_bind_double(statement_, k, v.asDouble());
            break;
        case Value::Type::Text: {
            const std::string s = v.asText();
            rc = sqlite3_bind_text(statement_, k, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Type::Blob: {
            const auto& bytes = v.asBlob();
            rc = sqlite3_bind_blob(statement_, k, bytes.data(), static_cast<int>(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case Value::Type::List: {
            const std::string json = jsonArray(v.asList());
            rc = sqlite3_bind_text(statement_, k, json.data(), static_cast<int>(json.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }
    const auto totalBefore = sqlite3_total_changes64(db_);
    int rc = stepWatched();
    while (!wantRows && rc == SQLITE_ROW)
        rc = stepWatched();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail();
    changes_ = sqlite3_total_changes64(db_) != totalBefore ? sqlite3_changes64(db_) : 0;
    return rc == SQLITE_ROW;
}

namespace {
// Between the engine's steps of a long statement (a report's aggregate over the whole stock takes
// seconds) the run's watcher is told the run is still at work; a Cancel there interrupts the statement.
// Nothing may escape into the engine's C code: the cancel is kept and raised once the step returned.
struct StepWatch {
    std::exception_ptr cancelled;
};
constexpr int kStepsBetweenLooks = 200000;

int lookAtWatcher(void* context) {
    auto* watch = static_cast<StepWatch*>(context);
    try {
        base::reportStillWorking();
        return 0;
    } catch (...) {
        watch->cancelled = std::current_exception();
        return 1; // interrupts the statement
    }
}
} // namespace

int SqliteStatement::stepWatched() {
    if (!base::progressWatched())
        return sqlite3_step(statement_);
    StepWatch watch;
    sqlite3_progress_handler(db_, kStepsBetweenLooks, lookAtWatcher, &watch);
    const int rc = sqlite3_step(statement_);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (watch.cancelled) {
        sqlite3_reset(statement_);
        std::rethrow_exception(watch.cancelled);
    }
    return rc;
}

bool SqliteStatement::step() {
    const int rc = stepWatched();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail();
    return rc == SQLITE_ROW;
}

bool SqliteStatement::next() {
    return step();
}

bool SqliteStatement::rewind() {
    sqlite3_reset(statement_); // keeps the bindings
    return step();
}

void SqliteStatement::readRow(std::vector<Value>& row) {
    row.resize(columns_.size());
    for (std::size_t c = 0; c < row.size(); ++c) {
        const int col = static_cast<int>(c);
        Value& v = row[c];
        switch (sqlite3_column_type(statement_, col)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(statement_, col);
            v = isDate_[c] ? Value::dateTime(d) : Value::number(d);
            break;
        }
        case SQLITE_TEXT: {
            // Text is UTF-8 from here on, for every output: migrated data may hold Latin-1 bytes, which
            // a workbook's XML, a PDF and a CSV would each mangle their own way.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, col));
            v = Value::text(base::validUtf8(
                std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, col)))));
            break;
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, col));
            v = Value::blob(std::vector<unsigned char>(bytes, bytes + sqlite3_column_bytes(statement_, col)));
            break;
        }
        default:
            v = Value::null();
        }
    }
}

} // namespace

std::unique_ptr<Connection> adoptSqlite(sqlite3* handle, const std::vector<std::string>& schemas) {
    try {
        oracle_sqlite::install(handle, schemas);
    } catch (const std::exception& e) {
        throw DatabaseError(e.what());
    }
    return std::make_unique<SqliteConnection>(handle, false);
}

std::unique_ptr<Connection> openSqlite(const std::string& path, const std::vector<std::string>& schemas) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw DatabaseError("the database file does not exist");
    sqlite3* handle = nullptr;
    try {
        handle = oracle_sqlite::openDatabase(path, schemas, false);
    } catch (const std::exception& e) {
        if (handle) {
            oracle_sqlite::uninstall(handle);
            sqlite3_close_v2(handle);
        }
        throw DatabaseError(e.what());
    }
    auto connection = std::make_unique<SqliteConnection>(handle, true);
    // The file may exist and still not be a database; find out now rather than at the first statement.
    char* message = nullptr;
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(handle);
        sqlite3_free(message);
        throw DatabaseError(reason);
    }
    return connection;
}

} // namespace est03::sql::driver
