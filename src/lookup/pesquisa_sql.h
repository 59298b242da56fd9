// The statement text of the lookup dialogs: the caller's SELECT wrapped in numbered lines, with two
// comment lines that mark where the search line and the ordering go, and the search line itself.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "forms/ordem_por_coluna.h"

namespace est03::lookup {

// The marker lines, shared with the consultation windows' sorting by column title.
using forms::kMarcaOrderBy;
using forms::kMarcaWhere;

// How the search word and the column are compared.
enum class ModoCaixa {
    Maiusculas, // both in upper case
    Minusculas, // both in lower case
    Identico,   // as typed
};

// A text as an SQL string literal: in single quotes, every single quote inside doubled. Whatever the
// text holds, it stays one literal.
std::string literalTexto(const std::string& valor);

// A name as a double-quoted SQL identifier (a double quote inside doubled).
std::string identificador(const std::string& nome);

// The comparison after the column: by operator text ("Contendo", "Iniciado", "Finalizado" give LIKE
// patterns; "=", "<", "<=", ">", ">=", "<>" compare with the value), the value trimmed of surrounding
// blanks and written as a text literal. Ends with one blank.
std::string Predicado(const std::string& operador, const std::string& valor);

// The whole search line: WHERE, the column (under Upper or Lower by case mode), the predicate. The word
// is put into the case of the mode with full Unicode case mapping. A date column (`campoData`) is
// compared as the grid shows it, TO_CHAR(column, 'dd/mm/yyyy'), so that "16/12" finds 16/12/2026.
std::string linhaWhere(const std::string& campo, const std::string& operador, const QString& palavra,
                       ModoCaixa modo, bool campoData = false);

// The lines of a lookup over `sql`: "SELECT * FROM (", the caller's text, ")", the WHERE marker, the
// ORDER BY marker and, for a non-empty `campoOrdem`, ORDER BY that column.
std::vector<std::string> linhasConsulta(const std::string& sql, const std::string& campoOrdem = {});

// Index of the last line that holds `marca`, or -1.
int ultimaLinhaCom(const std::vector<std::string>& linhas, const char* marca);

// Replaces what stands between the WHERE marker and the ORDER BY marker (the marker and the previous
// search lines) by the marker and `novas`. Without both markers the text is left as it is and false
// comes back.
bool substituirWhere(std::vector<std::string>& linhas, const std::vector<std::string>& novas);

} // namespace est03::lookup
