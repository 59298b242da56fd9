/*
 * Reports which named stored objects (SCHEMA.NAME or SCHEMA.PACKAGE.ROUTINE) a database lacks,
 * either in the embedded SQLite file or on a PostgreSQL server. Both overloads split each name in
 * upper case and look for it as a table or view, as a routine, or as a private table of the
 * personality's catalogue. They return the names found nowhere, in their given order and spelling.
 * The file path reads each catalogue's names once into a set, while the server path runs up to
 * three queries per name and stops at the first hit.
 */
#include "platform/sql/stored_objects.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <set>

#include "platform/base/ascii_text.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/sql/value.h"

namespace est03::sql {

namespace {

// SCHEMA.NAME -> {SCHEMA, NAME}; SCHEMA.PACKAGE.ROUTINE -> {SCHEMA, PACKAGE.ROUTINE}; upper case.
std::pair<std::string, std::string> split(const std::string& name) {
    // Uppercasing before the split lets both halves match upper-case catalogue names; a name
    // without a dot becomes the whole schema with an empty object.
    const std::string upper = base::upperAscii(name);
    const std::size_t dot = upper.find('.');
    return {upper.substr(0, dot), dot == std::string::npos ? std::string() : upper.substr(dot + 1)};
}

// ---- the embedded engine ----

std::set<std::string> namesOf(sqlite3* db, const char* sql) {
    std::set<std::string> names;
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // The guard finalises the statement on every return and throw below.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    int rc = prepared;
    if (prepared == SQLITE_OK) {
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    }
    if (rc == SQLITE_DONE || rc == SQLITE_OK)
        return names;
    // Masking with 0xff folds extended result codes onto their primary code, so any busy or locked
    // variant becomes EngineBusy rather than a plain DatabaseError.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw oracle_sqlite::EngineBusy(sqlite3_errmsg(db));
    throw DatabaseError(sqlite3_errmsg(db));
}

// ---- the server ----

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};

bool anyRow(PGconn* conn, const char* sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& p : parameters)
        values.push_back(p.c_str());
    const std::unique_ptr<PGresult, ClearResult> r(
        PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    // Any status other than returned rows, including a failed connection, throws with the server's
    // message trimmed.
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw DatabaseError(std::string(base::trimmed(PQresultErrorMessage(r.get()))));
    return PQntuples(r.get()) > 0;
}

} // namespace

std::vector<std::string> missingObjects(sqlite3* db, const std::vector<std::string>& names) {
    // Tables and views under their storage names; routines and private tables in the personality's
    // catalogue tables of the file (absent from a file it never wrote to).
    const std::set<std::string> stored =
        namesOf(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')");
    const auto catalogued = [&](const char* table, const char* sql) {
        // Reading a catalogue table the file lacks would fail to prepare, so its absence from
        // sqlite_master yields an empty set instead.
        return stored.count(table) ? namesOf(db, sql) : std::set<std::string>{};
    };
    const std::set<std::string> routines =
        catalogued("ORA_CATALOGUE_ROUTINE", "SELECT upper(NAME) FROM ORA_CATALOGUE_ROUTINE");
    const std::set<std::string> privateTables =
        catalogued("ORA_CATALOGUE_PRIVATE_TABLE", "SELECT upper(NAME) FROM ORA_CATALOGUE_PRIVATE_TABLE");
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        const auto [schema, object] = split(name);
        const std::string upper = schema + "." + object;
        // A name counts as present when any one of the three sources holds it.
        if (!stored.count(oracle_sqlite::storageName(schema, object)) && !privateTables.count(upper) &&
            !routines.count(upper))
            missing.push_back(name);
    }
    return missing;
}

std::vector<std::string> missingObjects(PGconn* conn, const std::vector<std::string>& names) {
    // Every statement names pg_catalog's own functions: on a session of the system the Oracle
    // personality comes first in the search path. Its catalogue of private tables is absent from a
    // database it was never created in.
    const bool catalogue =
        anyRow(conn, "SELECT 1 WHERE pg_catalog.to_regclass('est03_oracle.private_table') IS NOT NULL", {});
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        const auto [schema, object] = split(name);
        // A package member KARVO.PKG_X.ROUTINE is the server routine karvo.pkg_x__routine.
        std::string serverName = base::lowerAscii(object);
        // Only the first dot of the object becomes "__": "KARVO.PKG_X.ROUTINE" gives schema karvo
        // and object pkg_x.routine, hence karvo.pkg_x__routine.
        if (const std::size_t member = serverName.find('.'); member != std::string::npos)
            serverName.replace(member, 1, "__");
        const std::string lowerSchema = base::lowerAscii(schema);
        // The tests run in order, and the first hit ends them: a relation through quoted
        // identifiers, then a routine of that exact lower-case name, then a private table compared
        // in upper case, tried only where the catalogue exists.
        const bool held =
            anyRow(conn,
                   "SELECT 1 WHERE pg_catalog.to_regclass(pg_catalog.format('%I.%I', $1::text, $2::text)) IS "
                   "NOT NULL",
                   {lowerSchema, serverName}) ||
            anyRow(
                conn,
                "SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                "WHERE n.nspname = $1 AND p.proname = $2",
                {lowerSchema, serverName}) ||
            (catalogue &&
             anyRow(conn,
                    "SELECT 1 FROM est03_oracle.private_table "
                    "WHERE pg_catalog.upper(schema_name) = $1 AND pg_catalog.upper(table_name) = $2",
                    {schema, object}));
        if (!held)
            missing.push_back(name);
    }
    return missing;
}

} // namespace est03::sql
