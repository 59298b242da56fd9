// What the host database holds, shared by the embedded file and the server: the schema scripts, the
// session-private tables and the names of the stored routines.
#pragma once

#include <string>
#include <vector>

namespace karvo::host {

inline constexpr const char* kTablesScript = ":/host/schema/tables.sql";
inline constexpr const char* kViewsScript = ":/host/schema/views.sql";
inline constexpr const char* kIndexesScript = ":/host/schema/indexes.sql";

// The text of a compiled-in script; HostDatabaseError when it is missing.
std::string resourceText(const char* path);

// The tables and views (SCHEMA.NAME, upper case) the given script creates, read from the script
// itself so that the check for missing objects and the schema cannot drift apart.
std::vector<std::string> createdObjects(const char* script);

// The session-private tables: schema, name and Oracle column list. On the server the stock of a past
// moment is no table: a view there computes it in every statement that reads it (routines.sql), so
// that a report run writes nothing and runs on a standby; `onServer` is false for it.
struct PrivateTable {
    const char* schema;
    const char* name;
    const char* columns;
    bool onServer = true;
};
const std::vector<PrivateTable>& privateTables();

// The stored routines by their Oracle names (KARVO.PKG_KARVO.SET_EMPRESA).
std::vector<std::string> routineNames();

} // namespace karvo::host
