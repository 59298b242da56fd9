// The seam between the data access layer and an engine. Database and Query speak to these two
// interfaces only; each engine (the embedded file, a PostgreSQL server) is one driver behind them.
// Internal to platform/sql: the rest of the system sees Database, Query and Value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/connection_text.h"
#include "platform/sql/value.h"

struct sqlite3;
typedef struct pg_conn PGconn;

namespace est03::sql::driver {

class Connection;

// One engine statement prepared on a connection. It is run with one value per parameter name (in the
// order of parameterNames()); the rows of its last run are read one after the other.
class Statement {
public:
    virtual ~Statement() = default;
    virtual const Connection& connection() const = 0;

    // The names of the statement's parameters (without the colon), each once, as the text spells them.
    virtual const std::vector<std::string>& parameterNames() const = 0;

    // Runs the statement. With `wantRows` its rows are kept for reading; the result says whether a
    // row is current. Without, it runs to its end.
    virtual bool execute(const std::vector<Value>& values, bool wantRows) = 0;
    // Moves to the next row; false at the end.
    virtual bool next() = 0;
    // Runs the statement again with the values of its last run.
    virtual bool rewind() = 0;
    // Rows inserted, updated or deleted by the last run.
    virtual std::int64_t changes() const = 0;

    // Columns of the result: names as the engine gives them (unquoted names upper-cased, as the host's
    // database folds them), and the current row.
    virtual const std::vector<std::string>& columnNames() const = 0;
    virtual void readRow(std::vector<Value>& row) = 0;

    // Lets go of the rows and the values of the last run; the prepared form stays for the next one.
    virtual void reset() = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Whether the connection was opened by this layer (closed with it) or adopted from the host.
    virtual bool owned() const = 0;

    // One engine statement; a text with more than one statement, or none, fails.
    virtual std::unique_ptr<Statement> prepare(const std::string& engineSql) = 0;
    // The engine statements that run one Oracle text (the connection's personality), in order.
    virtual std::vector<std::string> translate(const std::string& oracleSql) = 0;
    // Translations depend on the catalogue of routines: they are dropped when this moves.
    virtual unsigned long long catalogueGeneration() const = 0;

    // The user the session's USER gives.
    virtual void setSessionUser(const std::string& user) = 0;
    // Makes `role` the session's role, as the server enables roles; the name is quoted as an identifier,
    // never pasted into the text. An engine without roles refuses.
    virtual void enableRole(const std::string& role);

    // A report run's reads, until the matching endReadSnapshot() (they nest): a read-only transaction
    // that sees one snapshot of the database, where the engine has such a thing and no transaction is
    // open yet (the result says whether one was begun), and the engine's settings for reading a whole
    // stock, which endReadSnapshot() gives back whatever this returned.
    virtual bool beginReadSnapshot() = 0;
    virtual void endReadSnapshot() = 0;

    // Whether the server has closed the connection (it can no longer run anything).
    virtual bool lost() const { return false; }

    // The engine handles, for the callers that still need them; nullptr for the other engine.
    virtual sqlite3* sqliteHandle() { return nullptr; }
    virtual PGconn* postgresHandle() { return nullptr; }
};

// The embedded engine: a host's open handle (never closed here) or a database file opened here.
std::unique_ptr<Connection> adoptSqlite(sqlite3* handle, const std::vector<std::string>& schemas);
std::unique_ptr<Connection> openSqlite(const std::string& path, const std::vector<std::string>& schemas);

// A PostgreSQL server: a host's open libpq connection (never closed here) or one connected here from
// a libpq URI or keyword string. `user` and `password` fill in what the connection string leaves out.
std::unique_ptr<Connection> adoptPostgres(PGconn* conn, const std::vector<std::string>& schemas);
std::unique_ptr<Connection> connectPostgres(const ConnectionText& connection, const std::string& user,
                                            const std::string& password,
                                            const std::vector<std::string>& schemas);

// The libpq connection of connectServer(): DatabaseError with libpq's reason alone (no passwords) on
// failure.
PGconn* openServer(const ConnectionText& connection, const std::string& user, const std::string& password);

// An engine text with ":name" parameters as a server that numbers them reads it ("$1" ...); `names`
// receives the names in the order of their first appearance. The parameters marked in `asNull` (by
// that order) are written as the literal NULL instead, and the others numbered without them.
std::string numberParameters(const std::string& sql, std::vector<std::string>& names,
                             const std::vector<bool>& asNull = {});

} // namespace est03::sql::driver
