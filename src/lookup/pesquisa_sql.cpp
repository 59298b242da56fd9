/*
 * Builds lookup statement text as plain strings. The quoting helpers feed Predicado, which feeds
 * linhaWhere. linhasConsulta lays out the wrapped SELECT with two marker lines. substituirWhere
 * then replaces whatever lies between those markers with new search lines, so a search can be
 * swapped repeatedly without touching the caller's SELECT or the ORDER BY.
 */
#include "lookup/pesquisa_sql.h"

namespace est03::lookup {

namespace {

// Example: doubled("O'Brien", '\'') gives 'O''Brien'. The reserve covers the two outer quotes, and
// the string grows if inner quotes are doubled.
std::string doubled(const std::string& text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (char c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

// Trimming goes through QString, which removes Unicode whitespace as well as ASCII blanks.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

} // namespace

std::string literalTexto(const std::string& valor) {
    return doubled(valor, '\'');
}

std::string identificador(const std::string& nome) {
    return doubled(nome, '"');
}

// Example: Predicado("Iniciado", " ab ") gives "LIKE 'ab%' "; the trim happens before the % is
// added.
std::string Predicado(const std::string& operador, const std::string& valor) {
    const std::string v = trimmed(valor);
    if (operador == "Contendo")
        return "LIKE " + literalTexto("%" + v + "%") + " ";
    if (operador == "Iniciado")
        return "LIKE " + literalTexto(v + "%") + " ";
    if (operador == "Finalizado")
        return "LIKE " + literalTexto("%" + v) + " ";
    // Only the comparison operators of the list reach the statement as written.
    static const char* const comparacoes[] = {"=", "<", "<=", ">", ">=", "<>"};
    // An operator outside the list becomes "=", so "~" with value x gives "= 'x' ".
    std::string op = "=";
    for (const char* c : comparacoes)
        if (operador == c)
            op = c;
    return op + " " + literalTexto(v) + " ";
}

std::string linhaWhere(const std::string& campo, const std::string& operador, const QString& palavra,
                       ModoCaixa modo, bool campoData) {
    // Example: campo DATA, a date column, with Maiusculas gives WHERE Upper(TO_CHAR("DATA",
    // 'dd/mm/yyyy')) followed by the predicate.
    std::string coluna = identificador(campo);
    if (campoData)
        coluna = "TO_CHAR(" + coluna + ", 'dd/mm/yyyy')";
    QString valor = palavra;
    switch (modo) {
    case ModoCaixa::Maiusculas:
        coluna = "Upper(" + coluna + ")";
        valor = palavra.toUpper();
        break;
    case ModoCaixa::Minusculas:
        coluna = "Lower(" + coluna + ")";
        valor = palavra.toLower();
        break;
    case ModoCaixa::Identico:
        break;
    }
    return "WHERE " + coluna + " " + Predicado(operador, valor.toStdString());
}

std::vector<std::string> linhasConsulta(const std::string& sql, const std::string& campoOrdem) {
    // Both markers come before the optional ORDER BY line, so search lines inserted after the
    // WHERE marker always precede the ordering.
    std::vector<std::string> linhas{"SELECT * FROM (", sql, ")", kMarcaWhere, kMarcaOrderBy};
    const std::string ordem = trimmed(campoOrdem);
    if (!ordem.empty())
        linhas.push_back("ORDER BY " + identificador(ordem));
    return linhas;
}

int ultimaLinhaCom(const std::vector<std::string>& linhas, const char* marca) {
    // The search runs from the end, so the last line holding the marker wins.
    for (int i = static_cast<int>(linhas.size()) - 1; i >= 0; --i)
        if (linhas[static_cast<std::size_t>(i)].find(marca) != std::string::npos)
            return i;
    return -1;
}

bool substituirWhere(std::vector<std::string>& linhas, const std::vector<std::string>& novas) {
    const int where = ultimaLinhaCom(linhas, kMarcaWhere);
    const int orderBy = ultimaLinhaCom(linhas, kMarcaOrderBy);
    // A missing ORDER BY marker gives -1, which is below where, so this one test covers both a
    // missing marker and markers in the wrong order.
    if (where < 0 || orderBy < where)
        return false;
    // The range up to orderBy excludes that index. Example: [..., W, old, O, ORDER BY x] with
    // novas {n} becomes [..., W, n, O, ORDER BY x].
    linhas.erase(linhas.begin() + where, linhas.begin() + orderBy);
    std::vector<std::string> bloco{kMarcaWhere};
    bloco.insert(bloco.end(), novas.begin(), novas.end());
    linhas.insert(linhas.begin() + where, bloco.begin(), bloco.end());
    return true;
}

} // namespace est03::lookup
