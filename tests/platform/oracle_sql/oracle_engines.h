// One Oracle text, two engines: a session of the embedded engine (a fresh file) or of the server (a fresh
// database of its own), each with the personality installed, answering as the data layer reads values:
// NULL, a number as digits (dates as day counts), a text in single quotes, "no row", or "ERROR: <message>".
#pragma once

#include "platform/base/day_count.h"
#include "platform/oracle_postgres/oracle_postgres.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "support/pg_test_server.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace est03::oracle_engines {

// Schemas every session opens with and installs the personality for; PgDatabase also creates each
// of them as a real schema.
inline const std::vector<std::string> kSchemas = {"KARVO", "KARVO_VEN", "KARVO_MAT", "KARVO_PCP",
                                                  "KARVO_FIS"};
// The user every session logs in as, as the host's do.
inline const std::string kUser = "KARVO";

// A value bound to a :name, typed as the data layer binds it.
struct DateValue {
    // A double, because base::dayCount also takes hours, minutes and seconds, so a date with a
    // time of day is one value.
    double dayCount;
};
using BindValue = std::variant<std::monostate, long long, double, std::string, DateValue>;
using Binds = std::map<std::string, BindValue>; // names without the colon, upper case

// Shortest general form with up to 15 significant digits, independent of the locale: 3.5 gives
// "3.5", 2.0 gives "2", and 0.1+0.2 gives "0.3", so both engines print the same number the same
// way.
inline std::string numberText(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, end.ptr);
}

// Each byte goes through unsigned char before toupper, which avoids undefined behaviour for bytes
// above 127; bind names and parameter names are compared after this.
inline std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// What a case calls, so that one Oracle text runs on either engine and the answers compare as
// plain strings.
class Engine {
public:
    virtual ~Engine() = default;
    virtual std::string name() const = 0;
    // Every statement the text becomes, in order; the first column of the first row of the last.
    virtual std::string ask(const std::string& oracleSql, const Binds& binds = {}) = 0;
    // All rows of the first column of the text's last statement, joined with '|'.
    virtual std::string column(const std::string& oracleSql, const Binds& binds = {}) = 0;
    virtual void script(const std::string& oracleScript) = 0;
    virtual void setUser(const std::string& user) = 0;
    virtual void declarePrivateTable(const std::string& schema, const std::string& table,
                                     const std::string& columns) = 0;
    // SET_EMPRESA / GET_EMPRESA (session state), a package function with arguments, a plain function,
    // a procedure that writes: each engine's own way of storing routines, the same Oracle calls.
    virtual void createRoutines() = 0;
    // Another session on the same database.
    virtual std::unique_ptr<Engine> otherSession() = 0;
};

// ---- the embedded engine ----------------------------------------------------------------------------

class SqliteEngine : public Engine {
public:
    // The owning session gets a fresh path and removes any file already there before creating the
    // database, so nothing left at that path is reopened.
    SqliteEngine() : path_(freshPath()), owner_(true) {
        std::filesystem::remove(path_);
        open(true);
    }
    // A second session on a file another engine owns; it opens without creating and never deletes
    // the file.
    SqliteEngine(const std::string& path) : path_(path), owner_(false) { open(false); }
    // The personality is uninstalled on this connection before it closes; only the session that
    // created the file removes it.
    ~SqliteEngine() override {
        oracle_sqlite::uninstall(db_);
        sqlite3_close_v2(db_);
        if (owner_)
            std::filesystem::remove(path_);
    }
    std::string name() const override { return "SQLite"; }

    std::string ask(const std::string& oracleSql, const Binds& binds) override {
        return run(oracleSql, binds, false);
    }
    std::string column(const std::string& oracleSql, const Binds& binds) override {
        return run(oracleSql, binds, true);
    }
    void script(const std::string& text) override { oracle_sqlite::executeScript(db_, text); }
    void setUser(const std::string& user) override { oracle_sqlite::setSessionUser(db_, user); }
    void declarePrivateTable(const std::string& schema, const std::string& table,
                             const std::string& columns) override {
        oracle_sqlite::declarePrivateTable(db_, schema, table, columns);
    }
    // Routines are registered under their Oracle names with Oracle bodies that use named
    // parameters; SET_EMPRESA and GET_EMPRESA share state through ORA_SESSION_SET and
    // ORA_SESSION_GET under the key KARVO.EMPRESA.
    void createRoutines() override {
        using oracle_sqlite::RoutineKind;
        oracle_sqlite::createRoutine(db_, "KARVO.PKG_KARVO.SET_EMPRESA", RoutineKind::Procedure,
                                     {"P_EMPRESA"},
                                     "SELECT ORA_SESSION_SET('KARVO.EMPRESA', :P_EMPRESA) FROM DUAL");
        oracle_sqlite::createRoutine(db_, "KARVO.PKG_KARVO.GET_EMPRESA", RoutineKind::Function, {},
                                     "SELECT TO_NUMBER(ORA_SESSION_GET('KARVO.EMPRESA')) FROM DUAL");
        oracle_sqlite::createRoutine(db_, "KARVO.PKG_TEXTO.ROTULO", RoutineKind::Function,
                                     {"P_CODIGO", "P_NOME"},
                                     "SELECT LPAD(:P_CODIGO, 3, '0') || ' - ' || :P_NOME FROM DUAL");
        oracle_sqlite::createRoutine(db_, "KARVO.DOBRO", RoutineKind::Function, {"P_N"},
                                     "SELECT :P_N * 2 FROM DUAL");
        // REGISTRA inserts into KARVO.LOG_TESTE, which this class does not create; a case must
        // make that table before calling it.
        oracle_sqlite::createRoutine(db_, "KARVO.PKG_LOG.REGISTRA", RoutineKind::Procedure, {"P_TEXTO"},
                                     "INSERT INTO KARVO.LOG_TESTE (TEXTO) VALUES (:P_TEXTO)");
    }
    // Opens the same file by its path, so both sessions see the same tables.
    std::unique_ptr<Engine> otherSession() override { return std::make_unique<SqliteEngine>(path_); }

private:
    // The process id and a per-process counter keep the files of one run and of parallel runs
    // apart, e.g. oracle_engines_1234_0.db then oracle_engines_1234_1.db.
    static std::string freshPath() {
        static int counter = 0;
        return (std::filesystem::temp_directory_path() /
                ("oracle_engines_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".db"))
            .string();
    }
    // New and reopened sessions alike log in as kUser; synchronous OFF skips waiting for the disk,
    // since the file is discarded after the run.
    void open(bool create) {
        db_ = oracle_sqlite::openDatabase(path_, kSchemas, create);
        oracle_sqlite::setSessionUser(db_, kUser);
        sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    // Walks parameters 1 to count; a reported name keeps its prefix character, so name + 1 drops
    // the ':' before the upper-case lookup. Nameless or unmatched parameters stay unbound, which
    // SQLite reads as NULL.
    void bind(sqlite3_stmt* stmt, const Binds& binds) {
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt, i);
            const auto value = name ? binds.find(upper(name + 1)) : binds.end();
            if (value == binds.end())
                continue;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // long long binds as an integer, double and DateValue as reals, and monostate
                    // as NULL.
                    if constexpr (std::is_same_v<T, long long>)
                        sqlite3_bind_int64(stmt, i, v);
                    else if constexpr (std::is_same_v<T, double>)
                        sqlite3_bind_double(stmt, i, v);
                    else if constexpr (std::is_same_v<T, std::string>) {
                        if (v.empty()) // the empty text is NULL, as the data layer binds it
                            sqlite3_bind_null(stmt, i);
                        else
                            sqlite3_bind_text(stmt, i, v.c_str(), -1, SQLITE_TRANSIENT);
                    } else if constexpr (std::is_same_v<T, DateValue>)
                        sqlite3_bind_double(stmt, i, v.dayCount);
                    else
                        sqlite3_bind_null(stmt, i);
                },
                value->second);
        }
    }
    // Only column 0 is read, by storage class: integer 7 gives "7", real 3.5 gives "3.5", text abc
    // gives "'abc'"; any other class goes through the text branch.
    static std::string cell(sqlite3_stmt* stmt) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            return "NULL";
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(stmt, 0));
        case SQLITE_FLOAT:
            return numberText(sqlite3_column_double(stmt, 0));
        default:
            return "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "'";
        }
    }
    // Translation may yield several statements; they run in order, the first error returns at
    // once, and otherwise only the last statement's answer is kept. A text that yields none
    // answers "no statement".
    std::string run(const std::string& oracleSql, const Binds& binds, bool allRows) {
        try {
            std::string result = "no statement";
            for (const std::string& sql : oracle_sqlite::translate(db_, oracleSql)) {
                sqlite3_stmt* stmt = nullptr;
                if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
                    return std::string("ERROR: ") + sqlite3_errmsg(db_);
                bind(stmt, binds);
                std::string rows;
                int rc;
                bool any = false;
                // ask stops after the first row; column keeps stepping and joins rows with '|', so
                // rows 1, 2 and 3 give "1|2|3".
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                    rows += (any ? "|" : "") + cell(stmt);
                    any = true;
                    if (!allRows)
                        break;
                }
                // A failing step replaces any rows already collected with the error text.
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    rows = std::string("ERROR: ") + sqlite3_errmsg(db_);
                sqlite3_finalize(stmt);
                // With no rows and no error, column answers "" and ask answers "no row"; an INSERT
                // given to ask therefore answers "no row".
                result = any || rows.rfind("ERROR", 0) == 0 ? rows : (allRows ? "" : "no row");
                if (result.rfind("ERROR", 0) == 0)
                    return result;
            }
            return result;
        } catch (const oracle_sqlite::EngineError& e) {
            return std::string("ERROR: ") + e.what();
        }
    }

    std::string path_;
    // Whether this session created the file and so must delete it.
    bool owner_;
    sqlite3* db_ = nullptr;
};

// ---- the server -------------------------------------------------------------------------------------

// A database of its own on the run's server, dropped when the last session lets go of it.
class PgDatabase {
public:
    // Creates the database from an admin connection, then connects once to make the schemas and
    // the personality, which later sessions only install.
    PgDatabase() {
        static int counter = 0;
        // pid plus a per-process counter keep names apart, e.g. oracle_cases_1234_0 then
        // oracle_cases_1234_1.
        name_ = "oracle_cases_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        admin("CREATE DATABASE " + name_);
        PGconn* conn = connect();
        std::string ddl;
        for (const std::string& schema : kSchemas)
            ddl += "CREATE SCHEMA " + schema + ";";
        PQclear(PQexec(conn, ddl.c_str()));
        oracle_postgres::createPersonality(conn);
        PQfinish(conn);
    }
    // WITH (FORCE) drops the database even if a connection to it is still open.
    ~PgDatabase() { admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
    // The URI must contain "/est03?"; that text is replaced with this database's name, so
    // ".../est03?x=1" becomes ".../oracle_cases_1234_0?x=1". A failed connection is reported as a
    // test failure and still returned.
    PGconn* connect() const {
        std::string uri = test::pgTestUri();
        uri.replace(uri.find("/est03?"), 7, "/" + name_ + "?");
        PGconn* conn = PQconnectdb(uri.c_str());
        if (PQstatus(conn) != CONNECTION_OK)
            ADD_FAILURE() << PQerrorMessage(conn);
        // Hides notices below warning level, so messages the personality's statements raise stay
        // out of the test output.
        PQclear(PQexec(conn, "SET client_min_messages = warning"));
        return conn;
    }
    const std::string& name() const { return name_; }

private:
    // Runs on its own connection to the URI's database, because a database cannot be created or
    // dropped from a connection to itself.
    static void admin(const std::string& sql) {
        PGconn* conn = PQconnectdb(test::pgTestUri().c_str());
        PGresult* r = PQexec(conn, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
        PQclear(r);
        PQfinish(conn);
    }
    std::string name_;
};

class PostgresEngine : public Engine {
public:
    // A default engine gets a fresh database; the shared_ptr is handed to each otherSession, so
    // the database is dropped only with its last session.
    PostgresEngine() : database_(std::make_shared<PgDatabase>()) { open(); }
    explicit PostgresEngine(std::shared_ptr<PgDatabase> database) : database_(std::move(database)) { open(); }
    // The personality is uninstalled before the connection closes, as on the embedded engine.
    ~PostgresEngine() override {
        oracle_postgres::uninstall(conn_);
        PQfinish(conn_);
    }
    std::string name() const override { return "PostgreSQL"; }

    std::string ask(const std::string& oracleSql, const Binds& binds) override {
        return run(oracleSql, binds, false);
    }
    std::string column(const std::string& oracleSql, const Binds& binds) override {
        return run(oracleSql, binds, true);
    }
    void script(const std::string& text) override { oracle_postgres::executeScript(conn_, text); }
    void setUser(const std::string& user) override { oracle_postgres::setSessionUser(conn_, user); }
    void declarePrivateTable(const std::string& schema, const std::string& table,
                             const std::string& columns) override {
        oracle_postgres::declarePrivateTable(conn_, schema, table, columns);
    }
    void createRoutines() override {
        // As the host stores them on the server: a package member is SCHEMA.PACKAGE__MEMBER.
        const char* ddl = R"SQL(
            CREATE PROCEDURE karvo.pkg_karvo__set_empresa(p_empresa numeric) LANGUAGE sql AS
              $$ SELECT est03_oracle.ora_session_set('KARVO.EMPRESA', p_empresa) $$;
            CREATE FUNCTION karvo.pkg_karvo__get_empresa() RETURNS numeric LANGUAGE sql STABLE AS
              $$ SELECT CAST(est03_oracle.ora_session_get('KARVO.EMPRESA') AS numeric) $$;
            CREATE FUNCTION karvo.pkg_texto__rotulo(p_codigo numeric, p_nome text) RETURNS text LANGUAGE sql AS
              $$ SELECT lpad(CAST(p_codigo AS text), 3, '0') || ' - ' || p_nome $$;
            CREATE FUNCTION karvo.dobro(p_n numeric) RETURNS numeric LANGUAGE sql AS $$ SELECT p_n * 2 $$;
            CREATE PROCEDURE karvo.pkg_log__registra(p_texto text) LANGUAGE sql AS
              $$ INSERT INTO karvo.log_teste (texto) VALUES (p_texto) $$;
        )SQL";
        // All five statements go in one PQexec call; a failure becomes a test failure with the
        // server's message, not an exception.
        PGresult* r = PQexec(conn_, ddl);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn_);
        PQclear(r);
    }
    std::unique_ptr<Engine> otherSession() override { return std::make_unique<PostgresEngine>(database_); }

private:
    // Every session takes the same steps in order: connect, install the personality, then log in
    // as kUser.
    void open() {
        conn_ = database_->connect();
        oracle_postgres::install(conn_, kSchemas);
        oracle_postgres::setSessionUser(conn_, kUser);
    }

    // :NAME -> $n as the driver does (one number per name), "::" -> ':'.
    static std::string numbered(const std::string& sql, std::vector<std::string>& names) {
        std::string out;
        for (size_t i = 0; i < sql.size(); ++i) {
            const char c = sql[i];
            // Quoted text is copied whole, so a ':' inside a literal is never read as a parameter;
            // SELECT :a, :B, :A with a ':x' literal becomes SELECT $1, $2, $1 with names A, B.
            if (c == '\'') {
                const size_t close = sql.find('\'', i + 1);
                out += sql.substr(i, close - i + 1);
                i = close;
            } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
                out += ':';
                ++i;
            } else if (c == ':' && i + 1 < sql.size() &&
                       (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
                size_t j = i + 1;
                while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
                    ++j;
                // Names are upper-cased so :a and :A share one number, and they match the
                // upper-case keys of Binds.
                const std::string name = upper(sql.substr(i + 1, j - i - 1));
                auto at = std::find(names.begin(), names.end(), name);
                if (at == names.end())
                    at = names.insert(names.end(), name);
                // A name's number is its place in names plus one, so the first name seen is $1.
                out += "$" + std::to_string(at - names.begin() + 1);
                i = j - 1;
            } else {
                out += c;
            }
        }
        return out;
    }

    // Day count to the text form the server parses as a timestamp, e.g. the count for 16 March
    // 2024 gives "2024-03-16 00:00:00".
    static std::string timestampText(double dayCount) {
        const base::CivilDateTime t = base::civilFromDayCount(dayCount);
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        return buffer;
    }

    // A timestamp as the data layer reads it: the day count.
    static double dayCountOf(const std::string& text) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        double s = 0;
        // Fields that fail to parse stay 0, and seconds are rounded, so "2024-03-15 14:30:00.6"
        // reads as 14:30:01.
        std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s);
        return base::dayCount(y, mo, d, h, mi, static_cast<int>(std::lround(s)));
    }

    // Reads column 0 of a row by its type oid: integers pass through as text, floats and numerics
    // go through numberText so "3.50" prints 3.5, timestamps become day counts, and the rest is
    // quoted.
    static std::string cell(PGresult* r, int row) {
        if (PQgetisnull(r, row, 0))
            return "NULL";
        const std::string text = PQgetvalue(r, row, 0);
        switch (PQftype(r, 0)) {
        case 20: // int8
        case 21: // int2
        case 23: // int4
            return text;
        case 700:  // float4
        case 701:  // float8
        case 1700: // numeric
            return numberText(std::stod(text));
        case 1114: // timestamp
            return numberText(dayCountOf(text));
        default:
            return "'" + text + "'";
        }
    }

    // Same flow and answers as the embedded engine's run, so one expected string serves both
    // engines.
    std::string run(const std::string& oracleSql, const Binds& binds, bool allRows) {
        try {
            std::string result = "no statement";
            for (const std::string& sql : oracle_postgres::translate(conn_, oracleSql)) {
                std::vector<std::string> names;
                const std::string text = numbered(sql, names);
                // Three parallel lists indexed by parameter number minus one; values must stay
                // alive until PQexecParams has read the pointers into them.
                std::vector<Oid> types;
                std::vector<std::string> values;
                std::vector<const char*> pointers;
                for (const std::string& n : names) {
                    const auto v = binds.find(n);
                    // A name missing from binds is treated as monostate: type 0 and an empty
                    // value, sent as NULL below.
                    const BindValue value = v == binds.end() ? BindValue{} : v->second;
                    std::visit(
                        [&](const auto& x) {
                            using T = std::decay_t<decltype(x)>;
                            if constexpr (std::is_same_v<T, long long>) {
                                types.push_back(20);
                                values.push_back(std::to_string(x));
                            } else if constexpr (std::is_same_v<T, double>) {
                                types.push_back(701);
                                values.push_back(numberText(x));
                            } else if constexpr (std::is_same_v<T, std::string>) {
                                types.push_back(0); // as text, the server infers
                                values.push_back(x);
                            } else if constexpr (std::is_same_v<T, DateValue>) {
                                types.push_back(1114);
                                values.push_back(timestampText(x.dayCount));
                            } else {
                                types.push_back(0);
                                values.push_back("");
                            }
                        },
                        value);
                }
                // A second pass picks the pointers: an unbound name, monostate or empty text sends
                // NULL, matching the empty-text rule on the embedded engine.
                for (size_t k = 0; k < names.size(); ++k) {
                    const auto v = binds.find(names[k]);
                    const bool isNull = v == binds.end() ||
                                        std::holds_alternative<std::monostate>(v->second) ||
                                        (std::holds_alternative<std::string>(v->second) &&
                                         std::get<std::string>(v->second).empty());
                    pointers.push_back(isNull ? nullptr : values[k].c_str());
                }
                // All parameters go and results come back as text: null lengths and formats, and
                // result format 0.
                PGresult* r = PQexecParams(conn_, text.c_str(), static_cast<int>(names.size()), types.data(),
                                           pointers.data(), nullptr, nullptr, 0);
                const ExecStatusType status = PQresultStatus(r);
                if (status == PGRES_TUPLES_OK) {
                    std::string rows;
                    // ask reads at most the first row.
                    const int count = allRows ? PQntuples(r) : std::min(PQntuples(r), 1);
                    for (int i = 0; i < count; ++i)
                        rows += (i ? "|" : "") + cell(r, i);
                    result = count > 0 ? rows : (allRows ? "" : "no row");
                } else if (status == PGRES_COMMAND_OK) {
                    // A statement that returns no rows answers like the embedded engine's no-row
                    // case.
                    result = allRows ? "" : "no row";
                } else {
                    result = std::string("ERROR: ") + PQresultErrorMessage(r);
                    // The server's message ends in newlines; trimming them leaves only the message
                    // text, as sqlite3_errmsg gives it.
                    while (!result.empty() && result.back() == '\n')
                        result.pop_back();
                }
                PQclear(r);
                if (result.rfind("ERROR", 0) == 0)
                    return result;
            }
            return result;
        } catch (const oracle_postgres::EngineError& e) {
            return std::string("ERROR: ") + e.what();
        }
    }

    // Shared with every session from otherSession; it keeps the database alive.
    std::shared_ptr<PgDatabase> database_;
    PGconn* conn_ = nullptr;
};

// The engines a case runs on, by name.
inline std::unique_ptr<Engine> makeEngine(const std::string& name) {
    // Any name other than "PostgreSQL" gives the embedded engine.
    if (name == "PostgreSQL")
        return std::make_unique<PostgresEngine>();
    return std::make_unique<SqliteEngine>();
}

} // namespace est03::oracle_engines
