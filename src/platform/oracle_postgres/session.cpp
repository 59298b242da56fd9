#include "detail/session.h"

#include "platform/base/ascii_text.h"
#include "platform/base/clock.h"
#include "platform/base/day_count.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace est03::oracle_postgres {

namespace {

std::mutex sessionsMutex;
std::map<PGconn*, std::unique_ptr<detail::Session>> sessions;

std::atomic<unsigned long long> generationCounter{1};
std::mutex clockMutex;
std::optional<double> clockSeen;

detail::Session& sessionOf(PGconn* conn) {
    std::lock_guard lock(sessionsMutex);
    auto& session = sessions[conn];
    if (!session)
        session = std::make_unique<detail::Session>();
    return *session;
}

std::string messageOf(PGconn* conn, PGresult* result) {
    std::string message = result ? PQresultErrorMessage(result) : "";
    if (message.empty())
        message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "the server gave no answer" : message;
}

struct Result {
    PGresult* result;
    ~Result() { PQclear(result); }
};

std::string timestampText(double dayCount) {
    const base::CivilDateTime t = base::civilFromDayCount(dayCount);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

// Tells the session the process clock when it moved since the session last heard of it.
void keepClockInStep(PGconn* conn, detail::Session& session) {
    const std::optional<double> pinned = base::pinnedClock();
    if (session.clockSent && *session.clockSent == pinned)
        return;
    execWith(conn, "SELECT set_config('est03.clock', $1, false)", {pinned ? timestampText(*pinned) : ""});
    session.clockSent = pinned;
}

// What the database declares private; each is created in the session when a statement first names it.
void readPrivateTables(PGconn* conn, detail::Session& session) {
    const bool catalogue =
        queryRows(conn, "SELECT pg_catalog.to_regclass('est03_oracle.private_table') IS NOT NULL")[0][0] ==
        "t";
    if (!catalogue)
        return;
    for (const auto& row :
         queryRows(conn, "SELECT schema_name, table_name, columns_ddl FROM est03_oracle.private_table")) {
        detail::PrivateTable& table =
            session.privateTables[base::upperAscii(row[0]) + "." + base::upperAscii(row[1])];
        const std::string name = privateTableName(row[0], row[1]);
        if (table.name != name || table.columns != row[2])
            table = detail::PrivateTable{name, row[2], false};
    }
}

} // namespace

void exec(PGconn* conn, const std::string& sql) {
    Result r{PQexec(conn, sql.c_str())};
    const ExecStatusType status = PQresultStatus(r.result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw EngineError(messageOf(conn, r.result));
}

void execWith(PGconn* conn, const std::string& sql, const std::vector<std::string>& values) {
    std::vector<const char*> pointers;
    for (const std::string& v : values)
        pointers.push_back(v.c_str());
    Result r{PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(),
                          nullptr, nullptr, 0)};
    const ExecStatusType status = PQresultStatus(r.result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw EngineError(messageOf(conn, r.result));
}

void execQuietly(PGconn* conn, const std::string& sql) {
    PQclear(PQexec(conn, sql.c_str()));
}

std::vector<std::vector<std::string>> queryRows(PGconn* conn, const std::string& sql) {
    Result r{PQexec(conn, sql.c_str())};
    if (PQresultStatus(r.result) != PGRES_TUPLES_OK)
        throw EngineError(messageOf(conn, r.result));
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(PQntuples(r.result)));
    for (int i = 0; i < PQntuples(r.result); ++i)
        for (int j = 0; j < PQnfields(r.result); ++j)
            rows[static_cast<size_t>(i)].emplace_back(PQgetvalue(r.result, i, j));
    return rows;
}

void install(PGconn* conn, const std::vector<std::string>& schemas) {
    detail::Session& session = sessionOf(conn);
    for (const std::string& schema : schemas)
        session.schemas.insert(base::upperAscii(schema));
    // pg_catalog named after the compatibility schemas, or it would be searched first; the host's
    // schemas last, for the few names a statement leaves unqualified.
    std::string path = "est03_oracle, oracle, pg_catalog";
    for (const std::string& schema : session.schemas)
        path += ", " + base::lowerAscii(schema);
    // D and G of TO_CHAR follow the session's NLS_NUMERIC_CHARACTERS, never the server's locale.
    exec(conn, "SET search_path = " + path + ", public; SET lc_numeric = 'C'");
    readPrivateTables(conn, session);
    // What this process remembers of the session is read again: routines may have changed since.
    session.routinesRead = false;
    session.translations.clear();
    session.clockSent.reset();
    keepClockInStep(conn, session);
}

void uninstall(PGconn* conn) {
    std::lock_guard lock(sessionsMutex);
    sessions.erase(conn);
}

std::string privateTableName(std::string_view schema, std::string_view table) {
    return "pg_temp." + base::lowerAscii(schema) + "__" + base::lowerAscii(table);
}

void declarePrivateTable(PGconn* conn, std::string_view schema, std::string_view table,
                         std::string_view columnsDdl) {
    const std::string columns = detail::serverTypes(columnsDdl);
    const std::string upperSchema = base::upperAscii(schema);
    const std::string upperTable = base::upperAscii(table);
    execWith(
        conn,
        "INSERT INTO est03_oracle.private_table (schema_name, table_name, columns_ddl) VALUES ($1, $2, $3) "
        "ON CONFLICT (schema_name, table_name) DO UPDATE SET columns_ddl = EXCLUDED.columns_ddl",
        {upperSchema, upperTable, columns});
    // This session's copy follows the new definition when it is next used; other sessions read the
    // definition when they install.
    const std::string name = privateTableName(schema, table);
    if (queryRows(conn, "SELECT pg_catalog.to_regclass('" + name + "') IS NOT NULL")[0][0] == "t")
        exec(conn, "DROP TABLE " + name);
    sessionOf(conn).privateTables[upperSchema + "." + upperTable] =
        detail::PrivateTable{name, columns, false};
    ++generationCounter;
}

namespace detail {

const std::string& privateTableInSession(PGconn* conn, PrivateTable& table) {
    if (!table.created) {
        // Looked up first: CREATE ... IF NOT EXISTS would leave a notice on the session for a copy that
        // is there already, and the session may be the host's.
        if (queryRows(conn, "SELECT pg_catalog.to_regclass('" + table.name + "') IS NULL")[0][0] == "t")
            exec(conn, "CREATE TEMPORARY TABLE " + table.name.substr(8) + " (" + table.columns + ")");
        table.created = true;
    }
    return table.name;
}

} // namespace detail

void setSessionUser(PGconn* conn, std::string_view user) {
    // The user comes from a login: a parameter, never part of the statement's text.
    execWith(conn, "SELECT set_config('est03.user', $1, false)", {std::string(user)});
}

unsigned long long catalogueGeneration() {
    // A translation does not hold the clock, but the session must hear of a new one before the next
    // statement runs: a moved clock counts as a change, so cached translations go through translate().
    std::lock_guard lock(clockMutex);
    const std::optional<double> pinned = base::pinnedClock();
    if (pinned != clockSeen) {
        clockSeen = pinned;
        ++generationCounter;
    }
    return generationCounter;
}

std::vector<std::string> translate(PGconn* conn, std::string_view oracleSql) {
    detail::Session& session = sessionOf(conn);
    const unsigned long long generation = catalogueGeneration();
    keepClockInStep(conn, session);
    if (session.generation != generation) {
        session.translations.clear();
        session.generation = generation;
    }
    if (const auto cached = session.translations.find(oracleSql); cached != session.translations.end())
        return cached->second;
    std::vector<std::string> statements;
    try {
        statements = detail::translateText(conn, session, oracleSql);
    } catch (const EngineError&) {
        throw;
    } catch (const oracle_sql::EngineError& e) {
        throw EngineError(e.what()); // the tokenizer's
    }
    // Bounded: a session that builds texts with literals in them must not grow without end.
    if (session.translations.size() >= 1000)
        session.translations.clear();
    session.translations.emplace(std::string(oracleSql), statements);
    return statements;
}

void executeScript(PGconn* conn, std::string_view script) {
    std::vector<std::string> statements;
    {
        detail::Session& session = sessionOf(conn);
        try {
            statements = detail::translateText(conn, session, script);
        } catch (const EngineError&) {
            throw;
        } catch (const oracle_sql::EngineError& e) {
            throw EngineError(e.what());
        }
    }
    exec(conn, "BEGIN");
    try {
        for (const std::string& sql : statements)
            exec(conn, sql);
        exec(conn, "COMMIT");
    } catch (...) {
        execQuietly(conn, "ROLLBACK");
        throw;
    }
    ++generationCounter;
    sessionOf(conn).routinesRead = false; // the script may have created routines
}

} // namespace est03::oracle_postgres
