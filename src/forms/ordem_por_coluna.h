// Sorting a line-based statement by a column title: the ORDER BY section after the marker line
// "/* Clausula ORDER BY */" is replaced (the consultation windows and the lookup dialogs share this).
#pragma once

#include <string>
#include <vector>

namespace est03::sql {
class Query;
}

namespace est03::forms {

inline constexpr const char* kMarcaWhere = "/* Clausula WHERE */";
inline constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";

// The last line from the second on that holds the ORDER BY marker goes, with every line after it; without
// such a line the WHERE marker line is appended. Then the marker and `ORDER BY "campo"` are appended (a
// double quote inside the name doubled, so the name stays one identifier).
void ordenarPorCampo(std::vector<std::string>& linhas, const std::string& campo);

// The same on a query's text, then the query is opened again (changing the text has closed it).
void ordenarQueryPorCampo(sql::Query& query, const std::string& campo);

} // namespace est03::forms
