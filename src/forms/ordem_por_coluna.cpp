/*
 * Rewrites a line-based statement's ORDER BY section to sort by one column name, and reopens the
 * query with the new text.
 */
#include "forms/ordem_por_coluna.h"

#include "platform/sql/query.h"

namespace est03::forms {

void ordenarPorCampo(std::vector<std::string>& linhas, const std::string& campo) {
    std::size_t marca = 0; // the first line never counts
    // Example: {SELECT, WHERE marker, ORDER BY marker, ORDER BY "a"} sorted by b keeps the first
    // two lines, then gains the marker and ORDER BY "b".
    for (std::size_t i = 1; i < linhas.size(); ++i)
        if (linhas[i].find(kMarcaOrderBy) != std::string::npos)
            marca = i;
    if (marca > 0)
        linhas.erase(linhas.begin() + std::ptrdiff_t(marca), linhas.end());
    else
        linhas.emplace_back(kMarcaWhere);
    std::string nome;
    for (char c : campo) {
        if (c == '"')
            nome += '"';
        nome += c;
    }
    linhas.emplace_back(kMarcaOrderBy);
    linhas.push_back("ORDER BY \"" + nome + "\"");
}

void ordenarQueryPorCampo(sql::Query& query, const std::string& campo) {
    std::vector<std::string> linhas = query.lines();
    ordenarPorCampo(linhas, campo);
    query.setLines(linhas);
    query.open();
}

} // namespace est03::forms
