#include "host/postgres/postgres_host.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QString>
#include <cctype>

#include "detail/postgres/copy_target.h"
#include "host/host_schema.h"
#include "platform/oracle_postgres/oracle_postgres.h"

namespace karvo::host::postgres {

namespace {

namespace personality = est03::oracle_postgres;

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// Runs statements without rows or parameters (the host's own DDL).
void exec(PGconn* conn, const std::string& sql) {
    Result r(PQexec(conn, sql.c_str()));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw HostDatabaseError(trimmed(PQresultErrorMessage(r.get())));
}

// One row of text values with parameters; empty when the query has no row.
std::vector<std::string> firstRow(PGconn* conn, const char* sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& p : parameters)
        values.push_back(p.c_str());
    Result r(PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw HostDatabaseError(trimmed(PQresultErrorMessage(r.get())));
    std::vector<std::string> row;
    if (PQntuples(r.get()) > 0) {
        for (int c = 0; c < PQnfields(r.get()); ++c)
            row.emplace_back(PQgetvalue(r.get(), 0, c));
    }
    return row;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// KARVO.PKG_X.ROUTINE -> {karvo, pkg_x__routine}; KARVO.ROUTINE -> {karvo, routine}.
std::pair<std::string, std::string> serverRoutine(const std::string& oracleName) {
    const std::size_t dot = oracleName.find('.');
    std::string rest = oracleName.substr(dot + 1);
    if (const std::size_t member = rest.find('.'); member != std::string::npos)
        rest.replace(member, 1, "__");
    return {lower(oracleName.substr(0, dot)), lower(rest)};
}

// The statements of a script run in the caller's transaction (the personality's executeScript commits a
// transaction of its own, which would end a load's transaction half-way).
void runScript(PGconn* conn, const char* script) {
    std::vector<std::string> statements;
    try {
        statements = personality::translate(conn, resourceText(script));
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("host schema: ") + e.what());
    }
    for (const std::string& statement : statements)
        exec(conn, statement);
}

} // namespace

void ClosePgConnection::operator()(PGconn* conn) const {
    // The personality keeps per-connection state by handle: a later connection at the same address
    // must not inherit it.
    personality::uninstall(conn);
    PQfinish(conn);
}

bool isServerConnection(std::string_view connection) {
    static const QRegularExpression keywords(QStringLiteral(R"(^\s*[a-z_]+\s*=)"));
    const QString text = QString::fromUtf8(connection.data(), qsizetype(connection.size()));
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://")) ||
           keywords.match(text).hasMatch();
}

std::string withoutPassword(std::string_view connection) {
    QString text = QString::fromUtf8(connection.data(), qsizetype(connection.size()));
    // URI: postgresql://user:secret@host/... and ?password=secret&...
    static const QRegularExpression userPassword(QStringLiteral(R"(^(postgres(?:ql)?://[^:@/?]*):[^@/?]*@)"));
    text.replace(userPassword, QStringLiteral("\\1@"));
    static const QRegularExpression queryPassword(QStringLiteral(R"(([?&])password=[^&]*&?)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    text.replace(queryPassword, QStringLiteral("\\1"));
    if (text.endsWith(QLatin1Char('&')) || text.endsWith(QLatin1Char('?')))
        text.chop(1);
    // Keyword string: password=secret, password = 'it''s secret'.
    static const QRegularExpression keywordPassword(
        QStringLiteral(R"(\bpassword\s*=\s*('(?:[^'\\]|\\.)*'|\S*)\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(keywordPassword, QString());
    return text.trimmed().toStdString();
}

bool containsPassword(std::string_view connection) {
    return withoutPassword(connection) !=
           QString::fromUtf8(connection.data(), qsizetype(connection.size())).trimmed().toStdString();
}

PgConnection connect(const std::string& connection) {
    PgConnection conn(PQconnectdb(connection.c_str()));
    if (!conn)
        throw HostDatabaseError("cannot connect to " + withoutPassword(connection) + ": out of memory");
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::string reason = trimmed(PQerrorMessage(conn.get()));
        if (PQconnectionNeedsPassword(conn.get()) || PQconnectionUsedPassword(conn.get()))
            reason += " (the password comes from PGPASSFILE / ~/.pgpass or a service file, never from the "
                      "command line)";
        throw HostDatabaseError("cannot connect to " + withoutPassword(connection) + ": " + reason);
    }
    // The server's notices (IF NOT EXISTS skipped, DROP ... CASCADE listing every object) are not for
    // the user; errors come back as errors.
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

bool holdsHostSchema(PGconn* conn) {
    std::string names;
    for (const std::string& schema : hostSchemas())
        names += (names.empty() ? "" : ",") + lower(schema);
    return firstRow(conn,
                    "SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = ANY "
                    "(pg_catalog.string_to_array($1, ','))",
                    {names})
               .size() == 1;
}

void dropHostSchemas(PGconn* conn) {
    std::string list;
    for (const std::string& schema : hostSchemas())
        list += (list.empty() ? "" : ", ") + lower(schema);
    exec(conn, "DROP SCHEMA IF EXISTS " + list + " CASCADE");
}

void createSchema(PGconn* conn, bool withIndexes) {
    try {
        for (const std::string& schema : hostSchemas())
            exec(conn, "CREATE SCHEMA IF NOT EXISTS " + lower(schema));
        personality::install(conn, hostSchemas());
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("host schema: ") + e.what());
    }
    runScript(conn, kTablesScript);
    runScript(conn, kViewsScript);
    if (withIndexes)
        createIndexes(conn);
    try {
        for (const PrivateTable& t : privateTables())
            if (t.onServer)
                personality::declarePrivateTable(conn, t.schema, t.name, t.columns);
        personality::install(conn, hostSchemas());
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("host schema: ") + e.what());
    }
    createRoutines(conn);
}

void createIndexes(PGconn* conn) {
    runScript(conn, kIndexesScript);
}

void createRoutines(PGconn* conn) {
    exec(conn, resourceText(":/host/postgres/routines.sql"));
}

std::vector<std::string> missingObjects(PGconn* conn) {
    std::vector<std::string> missing;
    for (const char* script : {kTablesScript, kViewsScript}) {
        for (const std::string& name : createdObjects(script)) {
            if (firstRow(conn, "SELECT pg_catalog.to_regclass($1) IS NOT NULL", {lower(name)}).front() != "t")
                missing.push_back(name);
        }
    }
    // The personality's catalogue of private tables (absent from a database it was never created in).
    const bool catalogue =
        firstRow(conn, "SELECT pg_catalog.to_regclass('est03_oracle.private_table') IS NOT NULL", {})
            .front() == "t";
    for (const PrivateTable& t : privateTables()) {
        if (!t.onServer) {
            // A view of routines.sql on the server.
            const std::string name = std::string(t.schema) + "." + t.name;
            if (firstRow(conn, "SELECT pg_catalog.to_regclass($1) IS NOT NULL", {lower(name)}).front() != "t")
                missing.push_back(name);
            continue;
        }
        if (!catalogue || firstRow(conn,
                                   "SELECT 1 FROM est03_oracle.private_table "
                                   "WHERE upper(schema_name) = $1 AND upper(table_name) = $2",
                                   {t.schema, t.name})
                              .empty())
            missing.push_back(std::string(t.schema) + "." + t.name);
    }
    for (const std::string& name : routineNames()) {
        const auto [schema, routine] = serverRoutine(name);
        if (firstRow(
                conn,
                "SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                "WHERE n.nspname = $1 AND p.proname = $2",
                {schema, routine})
                .empty())
            missing.push_back(name);
    }
    return missing;
}

SampleSummary makeSampleDatabase(const std::string& connection, const SampleOptions& options, bool replace) {
    auto report = [&](const std::string& phase, double fraction) {
        if (options.progress)
            options.progress(phase, fraction);
    };
    PgConnection conn = connect(connection);
    PGconn* c = conn.get();
    // In a transaction of its own (it is kept even when the load fails, and changes nothing when it is
    // there already).
    try {
        personality::createPersonality(c);
    } catch (const personality::EngineError& e) {
        throw HostDatabaseError(std::string("Oracle personality: ") + e.what());
    }
    // One transaction: a failure (or an interrupted load) leaves the database as it was, and the rows
    // copied into tables created in it need no second write to the server's log.
    exec(c, "BEGIN");
    // Index builds sort the whole table: memory for that sort, for this transaction only.
    exec(c, "SET LOCAL maintenance_work_mem = '256MB'");
    if (holdsHostSchema(c)) {
        if (!replace)
            throw HostDatabaseError(withoutPassword(connection) +
                                    " already holds a host database (use --force to replace it)");
        dropHostSchemas(c);
    }
    report("schema", 0);
    createSchema(c, false);
    report("schema", 1);

    sample::CopyTarget target(c);
    SampleSummary summary = generateSamplePlant(target, options);

    report("indexes", 0);
    createIndexes(c);
    report("indexes", 1);
    report("statistics", 0);
    for (const std::string& name : createdObjects(kTablesScript))
        exec(c, "ANALYZE " + lower(name));
    report("statistics", 1);
    exec(c, "COMMIT");
    return summary;
}

} // namespace karvo::host::postgres
