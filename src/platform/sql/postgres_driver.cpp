// A PostgreSQL server behind the driver seam, through libpq.
//
// Statements are prepared on the server under names of their own, one per combination of the types of
// the bound values (the server types a parameter once, when the statement is prepared). A NULL value is
// written into the text as the literal NULL: the server could not type a lone "$1 IS NULL", and a NULL
// has the type of its place wherever it stands. Rows are read
// through a cursor in batches, so that a large result never sits in memory whole and statements can
// read side by side on one connection (a report reads its detail lists while its master query is
// open). Cursors are declared WITH HOLD: a result still open when the run's transaction ends stays
// readable. A cursor costs round trips and a plan per run, though: a statement whose result fitted in
// one batch runs directly next time (its whole result read at once), until a result outgrows a batch.
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <utility>

#include "detail/driver.h"
#include "platform/base/ascii_text.h"
#include "platform/base/day_count.h"
#include "platform/base/run_progress.h"
#include "platform/oracle_postgres/oracle_postgres.h"
#include "platform/sql/schema_locks.h"

namespace est03::sql::driver {

namespace {

// Rows read from a cursor at a time: few round trips for a large result, little memory per batch.
constexpr int kFetchRows = 1000;

// The memory a report run's transaction gives each sort and hash (work_mem).
constexpr const char* kRunWorkMem = "64MB";

// Server type ids of the types bound and read here (pg_type.oid; fixed in every server).
enum TypeId : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// Marks a parameter whose NULL is written into the text; the server does not see it as a parameter.
constexpr Oid kNullInText = ~Oid(0);

// SQLSTATEs of a parameter whose type the server could not work out (a lone "$1 IS NULL").
bool isUntypedParameter(const std::string& sqlstate) {
    return sqlstate == "42P18" || sqlstate == "42P08";
}

std::atomic<unsigned long long> nextServerName{1};

std::string serverName(const char* prefix) {
    return prefix + std::to_string(nextServerName++);
}

// libpq and the server never repeat a password (see connection_text.h): their words are shown as they
// are.
std::string trimmedMessage(const char* message) {
    return std::string(base::trimmed(message ? message : ""));
}

// Owns one PGresult.
struct Result {
    PGresult* get = nullptr;
    explicit Result(PGresult* r = nullptr) : get(r) {}
    ~Result() { PQclear(get); }
    Result(Result&& other) noexcept : get(std::exchange(other.get, nullptr)) {}
    Result& operator=(Result&& other) noexcept {
        if (this != &other) {
            PQclear(get);
            get = std::exchange(other.get, nullptr);
        }
        return *this;
    }
    ExecStatusType status() const { return PQresultStatus(get); }
    bool ok() const { return status() == PGRES_COMMAND_OK || status() == PGRES_TUPLES_OK; }
    std::string sqlstate() const {
        const char* state = get ? PQresultErrorField(get, PG_DIAG_SQLSTATE) : nullptr;
        return state ? state : "";
    }
};

// SQLSTATE 40001 on a standby: the statement (or the session, when it sat between statements of an
// open transaction) was ended because it held back the replay of the primary's changes.
bool isRecoveryConflict(const std::string& sqlstate, const std::string& message) {
    return sqlstate == "40001" && message.find("conflict with recovery") != std::string::npos;
}

// A standby's session that the server closed: the standby ends a session idle in an open transaction
// that holds back its replay, and libpq may see only the closed connection, not the server's last words.
bool endedByStandby(PGconn* conn) {
    const char* standby = PQparameterStatus(conn, "in_hot_standby");
    return PQstatus(conn) == CONNECTION_BAD && standby && std::strcmp(standby, "on") == 0;
}

[[noreturn]] void fail(PGconn* conn, const Result& result) {
    const char* message = result.get ? PQresultErrorMessage(result.get) : nullptr;
    const std::string text = trimmedMessage(message && *message ? message : PQerrorMessage(conn));
    if (isRecoveryConflict(result.sqlstate(), text) || endedByStandby(conn))
        throw RecoveryConflict(text);
    throw DatabaseError(text);
}

Result checked(PGconn* conn, PGresult* raw) {
    Result result(raw);
    if (!result.get || !result.ok())
        fail(conn, result);
    return result;
}

// ---- statements a Cancel reaches ----

// How often a run's watcher hears that a statement is still running on the server.
constexpr int kLookMillis = 100;
// How many looks a Cancel waits for the statement to stop before it asks the server again.
constexpr int kLooksBetweenCancels = 3;

// Asks the server to stop the statement the connection is running (a best effort: the statement may
// just have ended, which the caller sees in its results).
void askServerToCancel(PGconn* conn) {
    if (PGcancel* cancel = PQgetCancel(conn)) {
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
    }
}

// The result of a statement sent with `send` (the PQsendQuery* of a PQexec*): the last result, or the
// first that failed. While the server runs it (a report's aggregate over the whole stock takes seconds)
// the run's watcher is told every kLookMillis that the run is still at work; a Cancel there asks the
// server to stop the statement, waits for the connection to be free and is raised. Without a watcher
// it is the plain blocking call.
template <typename Send, typename Exec> Result awaited(PGconn* conn, Send send, Exec exec) {
    if (!base::progressWatched())
        return Result(exec());
    if (!send())
        return Result(nullptr);
    std::exception_ptr cancelled;
    int looksSinceCancel = 0;
    Result kept;
    for (;;) {
        while (PQisBusy(conn)) {
            pollfd socket{PQsocket(conn), POLLIN, 0};
            if (poll(&socket, 1, kLookMillis) > 0 && !PQconsumeInput(conn))
                break; // the connection is lost: PQgetResult says so
            if (!PQisBusy(conn))
                break;
            if (!cancelled) {
                try {
                    base::reportStillWorking();
                } catch (...) {
                    cancelled = std::current_exception();
                    askServerToCancel(conn);
                }
            } else if (++looksSinceCancel % kLooksBetweenCancels == 0) {
                // A request that came while the server was between the statement's steps (taking its
                // locks, planning) may have found nothing to stop yet.
                askServerToCancel(conn);
            }
        }
        Result next(PQgetResult(conn));
        if (!next.get)
            break;
        if (!kept.get || kept.ok())
            kept = std::move(next);
    }
    if (cancelled)
        std::rethrow_exception(cancelled);
    return kept;
}

Result awaitedExec(PGconn* conn, const char* command) {
    return awaited(
        conn, [&] { return PQsendQuery(conn, command); }, [&] { return PQexec(conn, command); });
}

// ---- the Oracle personality on the server ----
namespace personality = est03::oracle_postgres;

// ---- values to and from text ----

std::string numberText(double v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// A day count as the server's timestamp text, to the millisecond: finer than that a day count does not
// hold a time exactly, and a date of the system compared with a stored one must meet it.
std::string timestampText(double dayCount) {
    const base::DayAndTime split = base::splitDayCount(dayCount, 86'400'000LL);
    const base::CivilDateTime date = base::civilFromDayCount(static_cast<double>(split.dayNumber));
    const std::int64_t seconds = split.units / 1000;
    char buffer[64];
    const int year = date.year > 0 ? date.year : 1 - date.year;
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02lld:%02lld:%02lld.%03lld%s", year, date.month,
                  date.day, static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(split.units % 1000),
                  date.year > 0 ? "" : " BC");
    return buffer;
}

// A bound list as the server's array literal, and the array type of its members (0, untyped, when it is
// empty or its members differ in kind: the place decides, as for a text).
Oid arrayType(const std::vector<Value>& items) {
    Oid type = 0;
    for (const Value& item : items) {
        Oid member = 0;
        switch (item.type()) {
        case Value::Type::Integer:
            member = 1016; // bigint[]
            break;
        case Value::Type::Double:
            member = 1231; // numeric[]
            break;
        case Value::Type::DateTime:
            member = 1115; // timestamp[]
            break;
        case Value::Type::Text:
            member = 1009; // text[]
            break;
        default:
            continue; // a NULL fits any
        }
        if (type != 0 && type != member)
            return 0;
        type = member;
    }
    return type;
}

bool readInt(std::string_view s, std::size_t& i, std::size_t digits, int& out) {
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + std::min(s.size(), i + digits), out);
    if (ec != std::errc())
        return false;
    i = static_cast<std::size_t>(end - s.data());
    return true;
}

// "yyyy-mm-dd[ hh:mm:ss[.ffffff]][+zz[:zz]][ BC]" (DateStyle ISO) as a day count; false when it is not.
bool parseTimestamp(std::string_view s, double& out) {
    std::size_t i = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readInt(s, i, 9, year) || i >= s.size() || s[i++] != '-' || !readInt(s, i, 2, month) ||
        i >= s.size() || s[i++] != '-' || !readInt(s, i, 2, day))
        return false;
    double fraction = 0;
    if (i < s.size() && s[i] == ' ' && i + 1 < s.size() && s[i + 1] != 'B') {
        ++i;
        if (!readInt(s, i, 2, hour) || i >= s.size() || s[i++] != ':' || !readInt(s, i, 2, minute) ||
            i >= s.size() || s[i++] != ':' || !readInt(s, i, 2, second))
            return false;
        if (i < s.size() && s[i] == '.') {
            std::size_t end = i + 1;
            while (end < s.size() && s[end] >= '0' && s[end] <= '9')
                ++end;
            std::from_chars(s.data() + i, s.data() + end, fraction); // ".5" is half a second
            i = end;
        }
    }
    // A time zone offset is the session's own: the time is the wall clock the session shows.
    if (s.ends_with(" BC"))
        year = 1 - year;
    const double time = (hour * 3600 + minute * 60 + second + fraction) / 86400.0;
    out = base::dayCountAt(base::dayNumber(year, month, day), time);
    return true;
}

bool parseNumber(std::string_view s, double& out) {
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string arrayText(const std::vector<Value>& items) {
    std::string text = "{";
    for (const Value& item : items) {
        if (text.size() > 1)
            text += ',';
        switch (item.type()) {
        case Value::Type::Integer:
            text += std::to_string(item.asInteger());
            break;
        case Value::Type::Double:
            text += numberText(item.asDouble());
            break;
        case Value::Type::DateTime:
            text += '"' + timestampText(item.asDouble()) + '"';
            break;
        case Value::Type::Text:
            text += '"';
            for (const char c : item.asText()) {
                if (c == '"' || c == '\\')
                    text += '\\';
                text += c;
            }
            text += '"';
            break;
        default:
            text += "NULL";
        }
    }
    return text + "}";
}

// Unquoted names come back in lower case from the server; the host's database folds them to upper case.
std::string columnName(const char* name) {
    std::string s = name ? name : "";
    if (std::none_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        s = base::upperAscii(s);
    return s;
}

// Whether a statement reads rows that a cursor can hold.
bool isQuery(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        if (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n' || sql[i] == '(') {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            i = sql.find('\n', i);
        } else if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i);
            i = end == std::string_view::npos ? end : end + 2;
        } else {
            break;
        }
    }
    if (i >= sql.size())
        return false;
    std::size_t end = i;
    while (end < sql.size() && ((sql[end] >= 'a' && sql[end] <= 'z') || (sql[end] >= 'A' && sql[end] <= 'Z')))
        ++end;
    const std::string_view word = sql.substr(i, end - i);
    return base::equalsIgnoreCase(word, "SELECT") || base::equalsIgnoreCase(word, "WITH") ||
           base::equalsIgnoreCase(word, "VALUES");
}

class PostgresConnection;

class PostgresStatement final : public Statement {
public:
    PostgresStatement(PostgresConnection& owner, const std::string& engineSql);
    ~PostgresStatement() override;

    const Connection& connection() const override;
    const std::vector<std::string>& parameterNames() const override { return parameters_; }
    bool execute(const std::vector<Value>& values, bool wantRows) override;
    bool next() override;
    bool rewind() override { return execute(std::vector<Value>(values_), true); }
    std::int64_t changes() const override { return changes_; }
    const std::vector<std::string>& columnNames() const override { return columns_; }
    void readRow(std::vector<Value>& row) override;
    void reset() override;

private:
    // The server statement for these parameter types, prepared on first use.
    const std::string& prepared(bool cursor, const std::vector<Oid>& types);
    bool fetch();
    void closeCursor();
    void takeColumns(const Result& result);
    // The result of a statement a Cancel may stop (see awaited); a failure is thrown. After a Cancel
    // the statement holds no rows and no cursor.
    template <typename Run> Result checkedCancellable(Run run);

    PostgresConnection& owner_;
    PGconn* conn_;
    std::string engineSql_; // with :name parameters
    std::string text_;      // with $n parameters
    std::vector<std::string> parameters_;
    bool query_ = false;
    bool small_ = false; // its last result fitted in one batch
    std::string cursor_;
    std::map<std::string, std::string> prepared_; // by kind and parameter types
    std::vector<Value> values_;                   // of the last run, for rewind()
    bool cursorOpen_ = false;
    bool lastBatch_ = true;
    Result batch_;
    int row_ = -1;
    std::int64_t changes_ = 0;
    std::vector<std::string> columns_;
    std::vector<Oid> types_;
};

class PostgresConnection final : public Connection {
public:
    PostgresConnection(PGconn* conn, bool owned) : conn_(conn), owned_(owned) {}
    ~PostgresConnection() override {
        if (owned_) {
            personality::uninstall(conn_);
            PQfinish(conn_);
        }
    }

    // Session settings the driver reads results by, then the personality.
    void setUp(const std::vector<std::string>& schemas) {
        if (PQsetClientEncoding(conn_, "UTF8") != 0)
            throw DatabaseError(trimmedMessage(PQerrorMessage(conn_)));
        checked(conn_, PQexec(conn_, "SET DateStyle = ISO, YMD; SET extra_float_digits = 3; "
                                     "SET IntervalStyle = postgres"));
        schemas_.insert(schemas_.end(), schemas.begin(), schemas.end());
        try {
            personality::install(conn_, schemas);
        } catch (const DatabaseError&) {
            throw;
        } catch (const std::exception& e) {
            throw DatabaseError(trimmedMessage(e.what()));
        }
    }

    PGconn* conn() const { return conn_; }
    bool owned() const override { return owned_; }

    std::unique_ptr<Statement> prepare(const std::string& engineSql) override {
        return std::make_unique<PostgresStatement>(*this, engineSql);
    }

    std::vector<std::string> translate(const std::string& oracleSql) override {
        try {
            return personality::translate(conn_, oracleSql);
        } catch (const DatabaseError&) {
            throw;
        } catch (const std::exception& e) {
            throw DatabaseError(trimmedMessage(e.what()));
        }
    }

    unsigned long long catalogueGeneration() const override { return personality::catalogueGeneration(); }

    void setSessionUser(const std::string& user) override { personality::setSessionUser(conn_, user); }

    void enableRole(const std::string& role) override {
        char* quoted = PQescapeIdentifier(conn_, role.c_str(), role.size());
        if (!quoted)
            throw DatabaseError(trimmedMessage(PQerrorMessage(conn_)));
        const std::string command = "SET ROLE " + std::string(quoted);
        PQfreemem(quoted);
        checked(conn_, PQexec(conn_, command.c_str()));
    }

    bool beginReadSnapshot() override {
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            began_.push_back(false);
            return false; // the caller's transaction decides what is seen, and how
        }
        // The snapshot is taken by the first statement that reads, after the locks (LOCK takes none): a
        // load that replaces the host's tables and commits while the run waits for them is then seen
        // whole, where a snapshot taken before its commit would show its new tables empty.
        const std::string relations = lockableRelations(conn_, schemas_);
        checked(conn_, PQexec(conn_, "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        if (!relations.empty()) {
            const std::string lock = "LOCK TABLE " + relations + " IN ACCESS SHARE MODE";
            Result locked(PQexec(conn_, lock.c_str()));
            if (!locked.ok()) {
                PQclear(PQexec(conn_, "ROLLBACK"));
                fail(conn_, locked);
            }
        }
        // A summary sorts or hashes the whole stock: with the server's default few megabytes per sort it
        // spills to disk and plans around that. More, for this transaction only (never less than the
        // server gives).
        const std::string more =
            std::string("SELECT CASE WHEN pg_catalog.pg_size_bytes(pg_catalog.current_setting("
                        "'work_mem')) < pg_catalog.pg_size_bytes('") +
            kRunWorkMem + "') THEN pg_catalog.set_config('work_mem', '" + kRunWorkMem + "', true) END";
        Result memory(PQexec(conn_, more.c_str()));
        if (!memory.ok()) {
            PQclear(PQexec(conn_, "ROLLBACK"));
            fail(conn_, memory);
        }
        began_.push_back(true);
        return true;
    }

    void endReadSnapshot() override {
        const bool began = !began_.empty() && began_.back();
        if (!began_.empty())
            began_.pop_back();
        if (!began)
            return; // not this run's transaction
        const auto status = PQtransactionStatus(conn_);
        if (status == PQTRANS_INTRANS)
            checked(conn_, PQexec(conn_, "COMMIT"));
        else if (status == PQTRANS_INERROR)
            checked(conn_, PQexec(conn_, "ROLLBACK"));
        releaseLeftOver();
    }

    // Server statements whose owner went while the transaction had failed (a cancelled run), which
    // could not release them then: released once it is over.
    void releaseLater(std::string commands) { leftOver_ += commands; }
    void releaseLeftOver() {
        if (leftOver_.empty() || PQstatus(conn_) != CONNECTION_OK ||
            PQtransactionStatus(conn_) == PQTRANS_INERROR)
            return;
        PQclear(PQexec(conn_, leftOver_.c_str()));
        leftOver_.clear();
    }

    bool lost() const override { return PQstatus(conn_) != CONNECTION_OK; }

    PGconn* postgresHandle() override { return conn_; }

private:
    PGconn* conn_;
    bool owned_;
    std::vector<std::string> schemas_; // the host's, whose relations a snapshot locks first
    std::vector<bool> began_;          // whether each open run began its transaction, innermost last
    std::string leftOver_;             // DEALLOCATEs that wait for a failed transaction to end
};

PostgresStatement::PostgresStatement(PostgresConnection& owner, const std::string& engineSql)
    : owner_(owner), conn_(owner.conn()), engineSql_(engineSql) {
    text_ = numberParameters(engineSql, parameters_);
    query_ = isQuery(text_);
    if (base::trimmed(text_).empty())
        throw DatabaseError("The SQL text holds no statement");
}

PostgresStatement::~PostgresStatement() {
    // Best effort: on a lost connection there is nothing left to release.
    if (PQstatus(conn_) != CONNECTION_OK)
        return;
    try {
        closeCursor();
    } catch (const DatabaseError&) {
    }
    std::string deallocate;
    for (const auto& [key, name] : prepared_)
        deallocate += "DEALLOCATE " + name + ";";
    if (deallocate.empty())
        return;
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR)
        owner_.releaseLater(deallocate);
    else
        PQclear(PQexec(conn_, deallocate.c_str()));
}

const Connection& PostgresStatement::connection() const {
    return owner_;
}

const std::string& PostgresStatement::prepared(bool cursor, const std::vector<Oid>& types) {
    std::string key(1, cursor ? 'C' : 'S');
    for (const Oid type : types)
        key += std::to_string(type) + ",";
    if (const auto found = prepared_.find(key); found != prepared_.end())
        return found->second;
    // NULLs into the text; their places still take a type.
    std::vector<bool> nulls(types.size());
    bool anyNull = false;
    for (std::size_t i = 0; i < types.size(); ++i) {
        nulls[i] = types[i] == kNullInText;
        anyNull |= nulls[i];
    }
    std::vector<Oid> serverTypes;
    std::copy_if(types.begin(), types.end(), std::back_inserter(serverTypes),
                 [](Oid type) { return type != kNullInText; });
    std::vector<std::string> names;
    const std::string text = anyNull ? numberParameters(engineSql_, names, nulls) : text_;
    if (cursor) {
        // The server does not work out the parameter types of a cursor's query for the DECLARE around
        // it: they come from the statement itself, prepared first.
        std::vector<Oid> resolved = types;
        const std::string& plain = prepared(false, resolved);
        Result described = checked(conn_, PQdescribePrepared(conn_, plain.c_str()));
        for (int i = 0; i < PQnparams(described.get) && i < static_cast<int>(serverTypes.size()); ++i)
            serverTypes[static_cast<std::size_t>(i)] = PQparamtype(described.get, i);
        if (cursor_.empty())
            cursor_ = serverName("est03_c");
        const std::string declare = "DECLARE " + cursor_ + " NO SCROLL CURSOR WITH HOLD FOR " + text;
        const std::string name = serverName("est03_s");
        checked(conn_, PQprepare(conn_, name.c_str(), declare.c_str(), static_cast<int>(serverTypes.size()),
                                 serverTypes.empty() ? nullptr : serverTypes.data()));
        return prepared_[key] = name;
    }
    const std::string name = serverName("est03_s");
    // A text the server cannot type from its place ("$1 IS NULL") is taken as text. Inside a transaction
    // a failed attempt would end it, so the attempts run under a savepoint.
    const bool guarded = std::find(serverTypes.begin(), serverTypes.end(), Oid(0)) != serverTypes.end() &&
                         PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    if (guarded)
        checked(conn_, PQexec(conn_, "SAVEPOINT est03_prepare"));
    for (std::size_t attempt = 0; attempt <= serverTypes.size(); ++attempt) {
        Result result(PQprepare(conn_, name.c_str(), text.c_str(), static_cast<int>(serverTypes.size()),
                                serverTypes.empty() ? nullptr : serverTypes.data()));
        if (result.ok()) {
            if (guarded)
                checked(conn_, PQexec(conn_, "RELEASE SAVEPOINT est03_prepare"));
            return prepared_[key] = name;
        }
        if (guarded && PQstatus(conn_) == CONNECTION_OK)
            PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT est03_prepare"));
        if (!isUntypedParameter(result.sqlstate())) {
            if (guarded)
                PQclear(PQexec(conn_, "RELEASE SAVEPOINT est03_prepare"));
            fail(conn_, result);
        }
        const std::string message = PQresultErrorMessage(result.get);
        const std::size_t dollar = message.find('$');
        std::size_t number = 0;
        if (dollar != std::string::npos)
            std::from_chars(message.data() + dollar + 1, message.data() + message.size(), number);
        if (number < 1 || number > serverTypes.size() || serverTypes[number - 1] != 0) {
            if (guarded)
                PQclear(PQexec(conn_, "RELEASE SAVEPOINT est03_prepare"));
            fail(conn_, result);
        }
        serverTypes[number - 1] = kText;
    }
    throw DatabaseError("Cannot prepare the statement: its parameter types are undetermined");
}

template <typename Run> Result PostgresStatement::checkedCancellable(Run run) {
    try {
        Result result = run();
        if (!result.get || !result.ok())
            fail(conn_, result);
        return result;
    } catch (const base::RunCancelled&) {
        batch_ = Result();
        row_ = -1;
        lastBatch_ = true;
        // A cursor whose statement was stopped is gone with the transaction it failed in. One may
        // outlive the Cancel, though: outside a run's snapshot, or when the statement (its DECLARE
        // included) ended just before the Cancel came; it is closed if the server still has it.
        const auto status = PQtransactionStatus(conn_);
        if (!cursor_.empty() && (status == PQTRANS_IDLE || status == PQTRANS_INTRANS)) {
            const char* name = cursor_.c_str();
            Result held(PQexecParams(conn_, "SELECT 1 FROM pg_catalog.pg_cursors WHERE name = $1", 1, nullptr,
                                     &name, nullptr, nullptr, 0));
            if (held.status() == PGRES_TUPLES_OK && PQntuples(held.get) > 0) {
                const std::string command = "CLOSE " + cursor_;
                PQclear(PQexec(conn_, command.c_str()));
            }
        }
        cursorOpen_ = false;
        throw;
    }
}

bool PostgresStatement::execute(const std::vector<Value>& values, bool wantRows) {
    reset();
    owner_.releaseLeftOver();
    values_ = values;
    std::vector<Oid> types(values.size(), 0);
    std::vector<std::string> texts(values.size());
    std::vector<const char*> pointers(values.size(), nullptr);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        switch (v.type()) {
        case Value::Type::Null:
            types[i] = kNullInText;
            continue;
        case Value::Type::Integer:
            types[i] = kInt8;
            texts[i] = std::to_string(v.asInteger());
            break;
        case Value::Type::Double:
            types[i] = kNumeric;
            texts[i] = numberText(v.asDouble());
            break;
        case Value::Type::DateTime:
            types[i] = kTimestamp;
            texts[i] = timestampText(v.asDouble());
            break;
        case Value::Type::Text:
            // Untyped: the place decides, as Oracle converts a text compared with a number or a date.
            texts[i] = v.asText();
            break;
        case Value::Type::Blob: {
            types[i] = kBytea;
            static const char* hex = "0123456789abcdef";
            texts[i] = "\\x";
            for (const unsigned char byte : v.asBlob()) {
                texts[i] += hex[byte >> 4];
                texts[i] += hex[byte & 15];
            }
            break;
        }
        case Value::Type::List:
            types[i] = arrayType(v.asList());
            texts[i] = arrayText(v.asList());
            break;
        }
        pointers[i] = texts[i].c_str();
    }
    const bool cursor = wantRows && query_ && !small_;
    const std::string name = prepared(cursor, types);
    std::erase(pointers, nullptr); // the NULLs are in the text
    const int count = static_cast<int>(pointers.size());
    Result result = checkedCancellable([&] {
        return awaited(
            conn_,
            [&] {
                return PQsendQueryPrepared(conn_, name.c_str(), count, pointers.data(), nullptr, nullptr, 0);
            },
            [&] { return PQexecPrepared(conn_, name.c_str(), count, pointers.data(), nullptr, nullptr, 0); });
    });
    if (cursor) {
        cursorOpen_ = true;
        return fetch();
    }
    const char* tuples = PQcmdTuples(result.get);
    changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
    if (!wantRows)
        return false;
    takeColumns(result);
    batch_ = std::move(result);
    lastBatch_ = true;
    row_ = 0;
    small_ = PQntuples(batch_.get) <= kFetchRows;
    return PQntuples(batch_.get) > 0;
}

bool PostgresStatement::fetch() {
    const std::string command = "FETCH FORWARD " + std::to_string(kFetchRows) + " FROM " + cursor_;
    const bool first = columns_.empty();
    batch_ = checkedCancellable([&] { return awaitedExec(conn_, command.c_str()); });
    if (first)
        takeColumns(batch_);
    row_ = 0;
    lastBatch_ = PQntuples(batch_.get) < kFetchRows;
    if (first)
        small_ = lastBatch_;
    if (lastBatch_)
        closeCursor();
    return PQntuples(batch_.get) > 0;
}

void PostgresStatement::takeColumns(const Result& result) {
    columns_.clear();
    types_.clear();
    for (int c = 0; c < PQnfields(result.get); ++c) {
        columns_.push_back(columnName(PQfname(result.get, c)));
        types_.push_back(PQftype(result.get, c));
    }
}

bool PostgresStatement::next() {
    if (row_ < 0)
        return false;
    if (row_ + 1 < PQntuples(batch_.get)) {
        ++row_;
        return true;
    }
    if (lastBatch_) {
        row_ = PQntuples(batch_.get); // past the end
        return false;
    }
    return fetch();
}

void PostgresStatement::readRow(std::vector<Value>& row) {
    row.resize(columns_.size());
    PGresult* r = batch_.get;
    if (!r || row_ < 0 || row_ >= PQntuples(r))
        return;
    for (std::size_t c = 0; c < row.size(); ++c) {
        const int col = static_cast<int>(c);
        Value& v = row[c];
        if (PQgetisnull(r, row_, col)) {
            v = Value::null();
            continue;
        }
        const std::string_view text(PQgetvalue(r, row_, col),
                                    static_cast<std::size_t>(PQgetlength(r, row_, col)));
        double number = 0;
        switch (types_[c]) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
        case kFloat4:
        case kFloat8:
        case kNumeric:
            // Numbers come back as floating point, integral ones included, as the embedded engine gives them.
            if (!parseNumber(text, number))
                throw DatabaseError("Unreadable number '" + std::string(text) + "' in column " + columns_[c]);
            v = Value::number(number);
            break;
        case kBool:
            v = Value::number(text == "t" ? 1 : 0);
            break;
        case kDate:
        case kTimestamp:
        case kTimestampTz:
            if (parseTimestamp(text, number))
                v = Value::dateTime(number);
            else
                v = Value::text(std::string(text)); // infinity: no day count stands for it
            break;
        case kBytea: {
            std::size_t length = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row_, col)), &length);
            if (!bytes)
                throw DatabaseError("Out of memory reading column " + columns_[c]);
            v = Value::blob(std::vector<unsigned char>(bytes, bytes + length));
            PQfreemem(bytes);
            break;
        }
        default:
            v = Value::text(std::string(text));
        }
    }
}

void PostgresStatement::closeCursor() {
    if (!cursorOpen_)
        return;
    cursorOpen_ = false;
    const std::string command = "CLOSE " + cursor_;
    checked(conn_, PQexec(conn_, command.c_str()));
}

void PostgresStatement::reset() {
    batch_ = Result();
    row_ = -1;
    changes_ = 0;
    columns_.clear();
    types_.clear();
    values_.clear();
    lastBatch_ = true;
    if (cursorOpen_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_INERROR) {
        closeCursor();
    }
    cursorOpen_ = false;
}

} // namespace

std::unique_ptr<Connection> adoptPostgres(PGconn* conn, const std::vector<std::string>& schemas) {
    if (PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError("The connection is not open: " + trimmedMessage(PQerrorMessage(conn)));
    auto connection = std::make_unique<PostgresConnection>(conn, false);
    connection->setUp(schemas);
    return connection;
}

std::unique_ptr<Connection> connectPostgres(const ConnectionText& connection, const std::string& user,
                                            const std::string& password,
                                            const std::vector<std::string>& schemas) {
    auto own = std::make_unique<PostgresConnection>(openServer(connection, user, password), true);
    own->setUp(schemas);
    return own;
}

} // namespace est03::sql::driver
