/*
 * Lists the relations of the given schemas that the session may SELECT from, as one
 * comma-separated string of quoted schema.relation names. It covers tables, partitioned tables,
 * views and materialized views, with views first and then by schema and name.
 */
#include "platform/sql/schema_locks.h"

#include <libpq-fe.h>

#include <memory>

#include "platform/base/ascii_text.h"
#include "platform/sql/value.h"

namespace est03::sql {

// Schemas are lowered and joined, so {"Sales", "HR"} becomes "sales,hr" and is split again by
// string_to_array. An empty list returns "" without a query.
std::string lockableRelations(PGconn* conn, const std::vector<std::string>& schemas) {
    std::string names;
    for (const std::string& schema : schemas)
        names += (names.empty() ? "" : ",") + base::lowerAscii(schema);
    if (names.empty())
        return {};
    // Names compare in the C collation (the type name's), so every session sorts them alike.
    const char* values[] = {names.c_str()};
    const std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexecParams(conn,
                     "SELECT pg_catalog.string_agg(pg_catalog.format('%I.%I', n.nspname, c.relname), ', ' "
                     "ORDER BY c.relkind <> 'v', n.nspname, c.relname) "
                     "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                     "WHERE n.nspname = ANY (pg_catalog.string_to_array($1, ',')) "
                     "AND c.relkind IN ('r', 'p', 'v', 'm') "
                     "AND pg_catalog.has_table_privilege(c.oid, 'SELECT')",
                     1, nullptr, values, nullptr, nullptr, 0),
        PQclear);
    // A failed query throws with the server's trimmed message.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw DatabaseError(std::string(base::trimmed(PQresultErrorMessage(result.get()))));
    // The aggregate always yields one row; it is NULL when nothing matched, which gives an empty
    // string.
    return PQgetisnull(result.get(), 0, 0) ? std::string() : PQgetvalue(result.get(), 0, 0);
}

} // namespace est03::sql
