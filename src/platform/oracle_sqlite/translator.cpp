#include "detail/translator.h"

#include "platform/oracle_sql/dialect.h"

#include <sqlite3.h>

#include "platform/oracle_sql/bound_lists.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace est03::oracle_sqlite::detail {

namespace {

using oracle_sql::isNameToken;
using oracle_sql::nameText;
using oracle_sql::op;
using oracle_sql::refuseOldOuterJoin;
using oracle_sql::tableContext;
using oracle_sql::undeclared;
using oracle_sql::word;

// Words after which '(' opens an expression, not the argument list of a function.
bool isKeyword(const Token& t) {
    static constexpr std::array<std::string_view, 36> keywords = {
        "SELECT", "WHERE", "AND",  "OR",      "NOT",       "IN",    "EXISTS",   "ON",     "BY",
        "THEN",   "ELSE",  "WHEN", "AS",      "FROM",      "CASE",  "RETURN",   "VALUES", "HAVING",
        "SET",    "IS",    "LIKE", "BETWEEN", "UNION",     "ALL",   "DISTINCT", "JOIN",   "INTO",
        "END",    "ANY",   "SOME", "EXCEPT",  "INTERSECT", "MINUS", "USING",    "WITH",   "OVER"};
    if (t.kind != TokenKind::Word)
        return false;
    return std::any_of(keywords.begin(), keywords.end(), [&](std::string_view k) { return t.isWord(k); });
}

// ---- the empty string, SYSDATE, USER, MINUS, DELETE without FROM --------------------------------

void rewriteKeywords(Tokens& tokens) {
    Tokens out;
    out.reserve(tokens.size() + 8);
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        const bool afterDot = i > 0 && tokens[i - 1].isOp(".");
        const bool beforeDotOrParen =
            i + 1 < tokens.size() && (tokens[i + 1].isOp(".") || tokens[i + 1].isOp("("));
        if (t.kind == TokenKind::String && t.text == "''") {
            out.push_back(Token{TokenKind::Word, "NULL", t.space});
        } else if (!afterDot && !beforeDotOrParen && (t.isWord("SYSDATE") || t.isWord("USER"))) {
            // A column default that is not a literal must be in parentheses in SQLite.
            const bool isDefault = !out.empty() && out.back().isWord("DEFAULT");
            if (isDefault)
                out.push_back(Token{TokenKind::Op, "(", true});
            out.push_back(Token{TokenKind::Word, t.isWord("USER") ? "ORA_USER" : "ORA_SYSDATE", t.space});
            out.push_back(op("("));
            out.push_back(op(")"));
            if (isDefault)
                out.push_back(op(")"));
        } else if (t.isWord("MINUS")) {
            out.push_back(Token{TokenKind::Word, "EXCEPT", t.space});
        } else if (t.isWord("DELETE") && !afterDot && i + 1 < tokens.size() &&
                   !tokens[i + 1].isWord("FROM") && isNameToken(tokens[i + 1])) {
            out.push_back(std::move(t));
            out.push_back(word("FROM"));
        } else {
            out.push_back(std::move(t));
        }
    }
    tokens = std::move(out);
}

// ---- TRIM(LEADING|TRAILING|BOTH [set] FROM text) -------------------------------------------------

void rewriteTrimSyntax(Tokens& tokens) {
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!tokens[i].isWord("TRIM") || !tokens[i + 1].isOp("("))
            continue;
        const size_t close = matchingParen(tokens, i + 1);
        if (close >= tokens.size())
            return;
        size_t from = close;
        int depth = 0;
        for (size_t j = i + 2; j < close; ++j) {
            if (tokens[j].isOp("("))
                ++depth;
            else if (tokens[j].isOp(")"))
                --depth;
            else if (depth == 0 && tokens[j].isWord("FROM")) {
                from = j;
                break;
            }
        }
        if (from == close)
            continue;
        size_t setBegin = i + 2;
        std::string function = "TRIM";
        if (tokens[setBegin].isWord("LEADING"))
            function = "LTRIM", ++setBegin;
        else if (tokens[setBegin].isWord("TRAILING"))
            function = "RTRIM", ++setBegin;
        else if (tokens[setBegin].isWord("BOTH"))
            ++setBegin;
        Tokens replacement;
        replacement.push_back(Token{TokenKind::Word, function, tokens[i].space});
        replacement.push_back(op("("));
        replacement.insert(replacement.end(), tokens.begin() + static_cast<long>(from) + 1,
                           tokens.begin() + static_cast<long>(close));
        replacement.push_back(op(","));
        if (setBegin == from)
            replacement.push_back(Token{TokenKind::String, "' '", true});
        else
            replacement.insert(replacement.end(), tokens.begin() + static_cast<long>(setBegin),
                               tokens.begin() + static_cast<long>(from));
        replacement.push_back(op(")"));
        tokens.erase(tokens.begin() + static_cast<long>(i), tokens.begin() + static_cast<long>(close) + 1);
        tokens.insert(tokens.begin() + static_cast<long>(i), replacement.begin(), replacement.end());
    }
}

std::vector<std::string> translatePlain(ConnectionState& state, Tokens tokens);
void rewriteNames(ConnectionState& state, Tokens& tokens);

// ---- simple functions written into the calling statement -----------------------------------------

// A function whose body is one expression over its parameters costs a nested statement per row when
// called; written into the calling statement it costs nothing. Anything that could change a result
// (an aggregate, a column of DUAL, a parameter that is not declared, an argument with effects that
// the body would repeat) keeps the call.

constexpr size_t maximumInlineDepth = 8;

Tokens tokenSlice(const Tokens& tokens, size_t begin, size_t end) {
    return Tokens(tokens.begin() + static_cast<long>(begin), tokens.begin() + static_cast<long>(end));
}

// Words that may stand alone in an expression without naming a column.
bool isExpressionWord(const Token& t) {
    static constexpr std::array<std::string_view, 14> words = {"NULL", "CASE", "WHEN",    "THEN",  "ELSE",
                                                               "END",  "AND",  "OR",      "NOT",   "IS",
                                                               "IN",   "LIKE", "BETWEEN", "ESCAPE"};
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return t.isWord(w); });
}

bool isAggregateName(const Token& t) {
    static constexpr std::array<std::string_view, 14> names = {
        "MAX",      "MIN",    "SUM",   "AVG",          "COUNT",      "LISTAGG",   "STDDEV",
        "VARIANCE", "MEDIAN", "TOTAL", "GROUP_CONCAT", "STRING_AGG", "WM_CONCAT", "COLLECT"};
    return t.kind == TokenKind::Word &&
           std::any_of(names.begin(), names.end(), [&](std::string_view n) { return t.isWord(n); });
}

// Built-ins that give the same value each time for the same arguments.
bool isRepeatableFunction(const Token& t) {
    static constexpr std::array<std::string_view, 34> names = {
        "SUBSTR",       "INSTR",    "LENGTH",   "UPPER",    "LOWER",          "TRIM",
        "LTRIM",        "RTRIM",    "LPAD",     "RPAD",     "REPLACE",        "NVL",
        "NVL2",         "COALESCE", "DECODE",   "TO_CHAR",  "TO_NUMBER",      "TO_DATE",
        "TRUNC",        "ROUND",    "ABS",      "MOD",      "SIGN",           "FLOOR",
        "CEIL",         "CAST",     "GREATEST", "LEAST",    "REGEXP_REPLACE", "REGEXP_SUBSTR",
        "REGEXP_INSTR", "NULLIF",   "INITCAP",  "TRANSLATE"};
    return t.kind == TokenKind::Word &&
           std::any_of(names.begin(), names.end(), [&](std::string_view n) { return t.isWord(n); });
}

// Index just past the dotted name that starts at `at` (KARVO.PKG.F).
size_t dottedNameEnd(const Tokens& tokens, size_t at) {
    size_t k = at + 1;
    while (k + 1 < tokens.size() && tokens[k].isOp(".") && isNameToken(tokens[k + 1]))
        k += 2;
    return k;
}

// Whether an argument may be evaluated more than once where the body uses its parameter more than once:
// names, literals, binds and operators, calls of built-ins that always give the same value, calls of
// stored functions (a single SELECT each, so without effects), and subqueries.
bool isRepeatable(ConnectionState& state, const Tokens& arg) {
    for (size_t k = 0; k < arg.size(); ++k) {
        if (arg[k].isOp("(") && k + 1 < arg.size() && arg[k + 1].isWord("SELECT")) {
            k = matchingParen(arg, k);
            continue;
        }
        if (!isNameToken(arg[k]) || isKeyword(arg[k]))
            continue;
        const size_t end = dottedNameEnd(arg, k);
        if (end < arg.size() && arg[end].isOp("(")) {
            const bool dotted = end > k + 1;
            if (dotted) {
                std::string name;
                for (size_t j = k; j < end; j += 2)
                    name += (name.empty() ? "" : ".") + nameText(arg[j]);
                const RoutineDefinition* r =
                    isSchemaName(state, nameText(arg[k])) ? findRoutine(state, name) : nullptr;
                if (!r || r->kind != RoutineKind::Function)
                    return false;
            } else if (!isRepeatableFunction(arg[k])) {
                return false;
            }
        }
        k = end - 1;
    }
    return true;
}

// The arguments between the brackets at `open` and `close`, split at top-level commas; std::nullopt
// when one is not an expression.
std::optional<std::vector<Tokens>> splitArguments(const Tokens& tokens, size_t open, size_t close) {
    std::vector<Tokens> args;
    if (open + 1 == close)
        return args;
    static constexpr std::array<std::string_view, 16> clauses = {
        "SELECT", "FROM",      "WHERE", "GROUP",  "ORDER", "HAVING", "UNION", "EXCEPT",
        "MINUS",  "INTERSECT", "INTO",  "VALUES", "SET",   "WITH",   "LIMIT", "DISTINCT"};
    int depth = 0;
    size_t start = open + 1;
    for (size_t k = open + 1; k <= close; ++k) {
        const Token& t = tokens[k];
        if (k == close || (depth == 0 && t.isOp(","))) {
            if (k == start)
                return std::nullopt;
            args.push_back(tokenSlice(tokens, start, k));
            start = k + 1;
            continue;
        }
        if (t.isOp("("))
            ++depth;
        else if (t.isOp(")"))
            --depth;
        else if (t.isOp(";"))
            return std::nullopt;
        else if (depth == 0 && t.kind == TokenKind::Word &&
                 std::any_of(clauses.begin(), clauses.end(), [&](std::string_view c) { return t.isWord(c); }))
            return std::nullopt;
    }
    return args;
}

bool isParameter(const RoutineDefinition& routine, const Token& bind) {
    return std::any_of(routine.parameters.begin(), routine.parameters.end(), [&](const std::string& name) {
        return base::equalsIgnoreCase(name, bind.text.substr(1));
    });
}

// The expression of a body `SELECT <expr> FROM DUAL`, keywords rewritten; std::nullopt for any other
// body and for one that names a parameter the routine does not declare.
std::optional<Tokens> inlineBody(const RoutineDefinition& routine) {
    if (routine.kind != RoutineKind::Function)
        return std::nullopt;
    Tokens tokens = tokenize(routine.body);
    while (!tokens.empty() && tokens.back().isOp(";"))
        tokens.pop_back();
    const size_t n = tokens.size();
    if (n < 4 || !tokens[0].isWord("SELECT") || !tokens[n - 2].isWord("FROM") ||
        !tokens[n - 1].isWord("DUAL"))
        return std::nullopt;
    Tokens e = tokenSlice(tokens, 1, n - 2);
    rewriteKeywords(e);
    rewriteTrimSyntax(e);
    if (e.empty() || e.front().isWord("DISTINCT") || e.front().isWord("ALL"))
        return std::nullopt;
    int depth = 0;
    for (size_t k = 0; k < e.size(); ++k) {
        const Token& t = e[k];
        if (t.kind == TokenKind::Bind) {
            if (!isParameter(routine, t))
                return std::nullopt;
            continue;
        }
        if (t.isOp("(")) {
            // A scalar subquery has its own FROM: its names are its own, only its binds matter here.
            if (k + 1 < e.size() && e[k + 1].isWord("SELECT")) {
                const size_t close = matchingParen(e, k);
                if (close >= e.size())
                    return std::nullopt;
                for (size_t j = k + 1; j < close; ++j)
                    if (e[j].kind == TokenKind::Bind && !isParameter(routine, e[j]))
                        return std::nullopt;
                k = close;
                continue;
            }
            ++depth;
            continue;
        }
        if (t.isOp(")")) {
            if (--depth < 0)
                return std::nullopt;
            continue;
        }
        if (t.isOp(";") || (depth == 0 && t.isOp(",")))
            return std::nullopt;
        if (t.kind == TokenKind::Quoted)
            return std::nullopt;
        if (t.kind != TokenKind::Word)
            continue;
        // A type after AS inside CAST(... AS type).
        if (k > 0 && e[k - 1].isWord("AS") && depth > 0)
            continue;
        if (t.isWord("AS") && depth > 0)
            continue;
        const size_t end = dottedNameEnd(e, k);
        if (end < e.size() && e[end].isOp("(")) {
            if (end == k + 1 && isAggregateName(t))
                return std::nullopt;
            k = end - 1;
            continue;
        }
        if (!isExpressionWord(t))
            return std::nullopt; // a column (of DUAL or of nothing), an alias, OVER, ...
    }
    if (depth != 0)
        return std::nullopt;
    return e;
}

// Whether the body compiles on its own as the call would run it: a name in a subquery that its own
// tables do not have must fail as it fails today, not find a column of the calling statement.
bool bodyCompiles(ConnectionState& state, const RoutineDefinition& routine) {
    const bool suppressed = state.inlineSuppressed;
    state.inlineSuppressed = true;
    struct Restore {
        ConnectionState& state;
        bool value;
        ~Restore() { state.inlineSuppressed = value; }
    } restore{state, suppressed};
    try {
        for (const std::string& sql : translateText(state, routine.body)) {
            sqlite3_stmt* stmt = nullptr;
            const int rc = sqlite3_prepare_v2(state.db, sql.c_str(), -1, &stmt, nullptr);
            sqlite3_finalize(stmt);
            if (rc != SQLITE_OK)
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The call of `routine` whose argument list opens at `open`, written as its body; std::nullopt keeps
// the call.
std::optional<Tokens> inlineCall(ConnectionState& state, const Tokens& tokens, size_t open,
                                 const RoutineDefinition& routine, bool space, size_t& close) {
    if (state.inlineSuppressed || routine.kind != RoutineKind::Function ||
        state.inlining.size() >= maximumInlineDepth)
        return std::nullopt;
    if (std::find(state.inlining.begin(), state.inlining.end(), routine.name) != state.inlining.end()) {
        state.inlineRecursive.insert(routine.name);
        return std::nullopt;
    }
    close = matchingParen(tokens, open);
    if (close >= tokens.size())
        return std::nullopt;
    const std::optional<std::vector<Tokens>> args = splitArguments(tokens, open, close);
    if (!args || args->size() != routine.parameters.size())
        return std::nullopt; // the call reports the wrong number of arguments
    std::optional<Tokens> body = inlineBody(routine);
    if (!body || !bodyCompiles(state, routine))
        return std::nullopt;

    // The body first, on its own: functions it calls are written into it, and a call of a function
    // under expansion (the routine itself, directly or through others) is found here, not in the
    // arguments, which belong to the caller.
    Tokens expression = std::move(*body);
    {
        state.inlining.push_back(routine.name);
        struct Pop {
            ConnectionState& state;
            ~Pop() { state.inlining.pop_back(); }
        } pop{state};
        rewriteNames(state, expression);
    }
    if (state.inlineRecursive.erase(routine.name))
        return std::nullopt;

    // Counted after the expansion: a parameter passed on to a function that uses it three times is
    // evaluated three times.
    std::vector<int> uses(routine.parameters.size(), 0);
    auto parameterOf = [&](const Token& t) {
        const auto p =
            std::find_if(routine.parameters.begin(), routine.parameters.end(), [&](const std::string& name) {
                return base::equalsIgnoreCase(name, t.text.substr(1));
            });
        return p == routine.parameters.end() ? routine.parameters.size()
                                             : static_cast<size_t>(p - routine.parameters.begin());
    };
    for (const Token& t : expression)
        if (t.kind == TokenKind::Bind) {
            const size_t p = parameterOf(t);
            if (p == routine.parameters.size())
                return std::nullopt;
            ++uses[p];
        }
    std::vector<Tokens> arguments = *args;
    for (size_t p = 0; p < arguments.size(); ++p) {
        if (uses[p] > 1 && !isRepeatable(state, arguments[p]))
            return std::nullopt;
        rewriteNames(state, arguments[p]);
    }

    // Unary + keeps each value and drops the column affinity a bound value never had, so comparisons
    // inside the body and with its result convert as they do for the call.
    Tokens expanded{Token{TokenKind::Op, "(", space}, op("+"), op("(")};
    for (const Token& t : expression) {
        if (t.kind != TokenKind::Bind) {
            expanded.push_back(t);
            continue;
        }
        const Tokens& arg = arguments[parameterOf(t)];
        expanded.push_back(Token{TokenKind::Op, "(", t.space});
        expanded.push_back(op("+"));
        expanded.push_back(op("("));
        expanded.insert(expanded.end(), arg.begin(), arg.end());
        expanded.push_back(op(")"));
        expanded.push_back(op(")"));
    }
    expanded.push_back(op(")"));
    expanded.push_back(op(")"));
    return expanded;
}

// ---- schema-qualified names and routine calls ----------------------------------------------------

// Appends the call of a routine, adding the empty argument list Oracle lets a caller leave out.
void emitCall(Tokens& out, const RoutineDefinition& routine, bool space, bool hasArguments) {
    out.push_back(Token{TokenKind::Word, routine.functionName(), space});
    if (!hasArguments) {
        out.push_back(op("("));
        out.push_back(op(")"));
    }
}

// Words before a table name followed by '(' (a column list), where the '(' is not an argument list.
void rewriteNames(ConnectionState& state, Tokens& tokens) {
    Tokens out;
    out.reserve(tokens.size());
    const size_t n = tokens.size();
    for (size_t i = 0; i < n; ++i) {
        Token& t = tokens[i];
        const bool afterDot = i > 0 && tokens[i - 1].isOp(".");
        // "KARVO_VEN"."LINHA" names the same object as KARVO_VEN.LINHA.
        const bool quotedSchema = t.kind == TokenKind::Quoted && isSchemaName(state, nameText(t));
        const bool dotted = !afterDot && (t.kind == TokenKind::Word || quotedSchema) && i + 2 < n &&
                            tokens[i + 1].isOp(".") && isNameToken(tokens[i + 2]);
        if (!dotted) {
            out.push_back(std::move(t));
            continue;
        }
        const bool third = i + 4 < n && tokens[i + 3].isOp(".") && isNameToken(tokens[i + 4]);
        const std::string first = quotedSchema ? nameText(t) : base::upperAscii(t.text);
        const std::string second = nameText(tokens[i + 2]);
        // The routine `r` whose name ends at token `last`: expanded inline when it is a simple function
        // called with arguments, else written as a call.
        auto emitRoutine = [&](const RoutineDefinition* r, size_t last) {
            if (!r)
                return false;
            const bool call = last + 1 < n && tokens[last + 1].isOp("(");
            size_t close = 0;
            if (call) {
                if (auto inlined = inlineCall(state, tokens, last + 1, *r, t.space, close)) {
                    out.insert(out.end(), inlined->begin(), inlined->end());
                    i = close;
                    return true;
                }
            }
            emitCall(out, *r, t.space, call);
            i = last;
            return true;
        };
        if (isSchemaName(state, first)) {
            if (third) {
                const std::string full = first + "." + second + "." + nameText(tokens[i + 4]);
                if (emitRoutine(findRoutine(state, full), i + 4))
                    continue;
                if (i + 5 < n && tokens[i + 5].isOp("("))
                    undeclared(full);
            }
            const std::string full = first + "." + second;
            if (emitRoutine(findRoutine(state, full), i + 2))
                continue;
            const bool call = i + 3 < n && tokens[i + 3].isOp("(");
            if (call && !tableContext(out))
                undeclared(full);
            out.push_back(Token{TokenKind::Quoted, "\"" + full + "\"", t.space});
            i += 2;
            continue;
        }
        // PACKAGE.MEMBER without schema, resolved when one package of that name has the member.
        if (tokens[i + 2].kind == TokenKind::Word && isKnownPackage(state, first)) {
            if (emitRoutine(findPackageMember(state, first, second), i + 2))
                continue;
            if (i + 3 < n && tokens[i + 3].isOp("("))
                undeclared(first + "." + second);
        }
        out.push_back(std::move(t));
    }
    tokens = std::move(out);
}

// ---- a column qualified by the bare name of a schema table ---------------------------------------

// Whether the token before `at` puts a table reference there: FROM, JOIN, or a comma of a FROM list.
bool startsTableReference(const Tokens& tokens, size_t at) {
    if (at == 0)
        return false;
    const Token& prev = tokens[at - 1];
    if (prev.isWord("FROM") || prev.isWord("JOIN"))
        return true;
    if (!prev.isOp(","))
        return false;
    int depth = 0;
    for (size_t k = at - 1; k-- > 0;) {
        const Token& t = tokens[k];
        if (t.isOp(")"))
            ++depth;
        else if (t.isOp("(") && depth-- == 0)
            return false;
        else if (depth == 0 && t.isWord("FROM"))
            return true;
        else if (depth == 0 &&
                 (t.isWord("SELECT") || t.isWord("WHERE") || t.isWord("BY") || t.isWord("SET") ||
                  t.isWord("VALUES") || t.isWord("ON") || t.isWord("HAVING")))
            return false;
    }
    return false;
}

// Words that may follow a table reference without being its alias.
bool endsTableReference(const Token& t) {
    static constexpr std::array<std::string_view, 17> words = {
        "WHERE", "JOIN",  "INNER", "LEFT",      "RIGHT",  "FULL",  "CROSS",   "NATURAL", "ON",
        "GROUP", "ORDER", "UNION", "INTERSECT", "EXCEPT", "MINUS", "CONNECT", "START"};
    return t.kind == TokenKind::Op || isKeyword(t) ||
           std::any_of(words.begin(), words.end(), [&](std::string_view w) { return t.isWord(w); });
}

// Oracle lets a column be qualified by the bare table name when the FROM names the table with its
// schema and no alias (from karvo_fis.empresa where empresa.codigo_empresa = 1). The engine knows that
// table only by its full name, so such a qualifier is written as the full name. A word that stands on
// its own anywhere in the statement (an alias, a column) is left alone: it may be what the
// qualifier means.
void qualifyBareTableNames(const ConnectionState& state, Tokens& tokens) {
    const size_t n = tokens.size();
    auto afterDot = [&](size_t i) { return i > 0 && tokens[i - 1].isOp("."); };
    auto qualifies = [&](size_t i) { // tokens[i] . name, not followed by a further . or a (
        return i + 2 < n && tokens[i + 1].isOp(".") && isNameToken(tokens[i + 2]) &&
               !(i + 3 < n && (tokens[i + 3].isOp(".") || tokens[i + 3].isOp("(")));
    };
    std::map<std::string, std::string> tables; // EMPRESA -> KARVO_FIS.EMPRESA
    for (size_t i = 0; i < n; ++i) {
        const Token& t = tokens[i];
        if (!afterDot(i) && isNameToken(t) && qualifies(i) && isSchemaName(state, nameText(t)) &&
            startsTableReference(tokens, i) && (i + 3 == n || endsTableReference(tokens[i + 3])))
            tables.emplace(nameText(tokens[i + 2]), storageName(nameText(t), nameText(tokens[i + 2])));
    }
    if (tables.empty())
        return;
    std::set<std::string> standalone;
    for (size_t i = 0; i < n; ++i)
        if (tokens[i].kind == TokenKind::Word && !afterDot(i) && !(i + 1 < n && tokens[i + 1].isOp(".")))
            standalone.insert(base::upperAscii(tokens[i].text));
    for (size_t i = 0; i < n; ++i) {
        Token& t = tokens[i];
        if (t.kind != TokenKind::Word || afterDot(i) || !qualifies(i))
            continue;
        const std::string qualifier = base::upperAscii(t.text);
        const auto table = tables.find(qualifier);
        if (table != tables.end() && !isSchemaName(state, qualifier) && !standalone.count(qualifier))
            t = Token{TokenKind::Quoted, "\"" + table->second + "\"", t.space};
    }
}

// ---- a || b || c -> ORA_CONCAT(a, b, c) ----------------------------------------------------------

size_t matchingParenBackward(const Tokens& tokens, size_t close) {
    int depth = 0;
    for (size_t k = close + 1; k-- > 0;) {
        if (tokens[k].isOp(")"))
            ++depth;
        else if (tokens[k].isOp("(") && --depth == 0)
            return k;
    }
    return tokens.size();
}

size_t matchingCaseBackward(const Tokens& tokens, size_t end) {
    int depth = 0;
    for (size_t k = end + 1; k-- > 0;) {
        if (tokens[k].isWord("END"))
            ++depth;
        else if (tokens[k].isWord("CASE") && --depth == 0)
            return k;
    }
    return tokens.size();
}

size_t matchingEndForward(const Tokens& tokens, size_t caseAt) {
    int depth = 0;
    for (size_t k = caseAt; k < tokens.size(); ++k) {
        if (tokens[k].isWord("CASE"))
            ++depth;
        else if (tokens[k].isWord("END") && --depth == 0)
            return k;
    }
    return tokens.size();
}

bool isOperandEnd(const Token& t) {
    return t.isOp(")") || (t.kind != TokenKind::Op && !isKeyword(t)) || t.isWord("END");
}

// First token of the primary (with its sign) whose last token is `last`.
size_t primaryStart(const Tokens& tokens, size_t last) {
    const Token& t = tokens[last];
    size_t k = last;
    if (t.isOp(")")) {
        k = matchingParenBackward(tokens, last);
        if (k >= tokens.size())
            throw EngineError("ORA-00907: missing right parenthesis");
        // f(x) OVER (...): the window belongs to the call before it.
        if (k >= 2 && tokens[k - 1].isWord("OVER") && tokens[k - 2].isOp(")"))
            return primaryStart(tokens, k - 2);
        if (k > 0 && isNameToken(tokens[k - 1]) && !isKeyword(tokens[k - 1]))
            --k;
    } else if (t.isWord("END")) {
        k = matchingCaseBackward(tokens, last);
        if (k >= tokens.size())
            throw EngineError("ORA-00905: missing keyword (CASE without END)");
    } else if (t.kind == TokenKind::Op) {
        throw EngineError("ORA-00936: missing expression before ||");
    }
    while (k >= 2 && tokens[k - 1].isOp(".") && isNameToken(tokens[k - 2]))
        k -= 2;
    if (k >= 1 && (tokens[k - 1].isOp("-") || tokens[k - 1].isOp("+")) &&
        (k < 2 || !isOperandEnd(tokens[k - 2])))
        --k;
    return k;
}

// Last token of the primary (with its sign) that starts at `first`.
size_t primaryEnd(const Tokens& tokens, size_t first) {
    size_t k = first;
    if (k < tokens.size() && (tokens[k].isOp("-") || tokens[k].isOp("+")))
        ++k;
    if (k >= tokens.size())
        throw EngineError("ORA-00936: missing expression after ||");
    const Token& t = tokens[k];
    if (t.isOp("(")) {
        const size_t close = matchingParen(tokens, k);
        if (close >= tokens.size())
            throw EngineError("ORA-00907: missing right parenthesis");
        return close;
    }
    if (t.isWord("CASE")) {
        const size_t end = matchingEndForward(tokens, k);
        if (end >= tokens.size())
            throw EngineError("ORA-00905: missing keyword (CASE without END)");
        return end;
    }
    if (t.kind == TokenKind::Op)
        throw EngineError("ORA-00936: missing expression after ||");
    if (isNameToken(t)) {
        while (k + 2 < tokens.size() && tokens[k + 1].isOp(".") && isNameToken(tokens[k + 2]))
            k += 2;
        if (k + 1 < tokens.size() && tokens[k + 1].isOp("(")) {
            size_t close = matchingParen(tokens, k + 1);
            if (close >= tokens.size())
                throw EngineError("ORA-00907: missing right parenthesis");
            if (close + 2 < tokens.size() && tokens[close + 1].isWord("OVER") &&
                tokens[close + 2].isOp("(")) {
                close = matchingParen(tokens, close + 2);
                if (close >= tokens.size())
                    throw EngineError("ORA-00907: missing right parenthesis");
            }
            return close;
        }
    }
    return k;
}

bool isOp(const Token& t, std::initializer_list<std::string_view> ops) {
    return t.kind == TokenKind::Op &&
           std::any_of(ops.begin(), ops.end(), [&](std::string_view o) { return t.text == o; });
}

// The left operand of a || chain: || has the precedence of binary + and -, all left associative, so
// everything back to the first operator of lower precedence belongs to it.
size_t operandStart(const Tokens& tokens, size_t last) {
    size_t k = primaryStart(tokens, last);
    while (k >= 2 && isOp(tokens[k - 1], {"*", "/", "+", "-"}) && isOperandEnd(tokens[k - 2]))
        k = primaryStart(tokens, k - 2);
    return k;
}

// A right operand: * and / bind tighter than ||; + and - end it.
size_t operandEnd(const Tokens& tokens, size_t first) {
    size_t k = primaryEnd(tokens, first);
    while (k + 2 < tokens.size() && isOp(tokens[k + 1], {"*", "/"}))
        k = primaryEnd(tokens, k + 2);
    return k;
}

void rewriteConcatenation(Tokens& tokens) {
    for (;;) {
        size_t bar = 0;
        while (bar < tokens.size() && !tokens[bar].isOp("||"))
            ++bar;
        if (bar == tokens.size())
            return;
        if (bar == 0)
            throw EngineError("ORA-00936: missing expression before ||");
        const size_t start = operandStart(tokens, bar - 1);
        std::vector<std::pair<size_t, size_t>> operands{{start, bar}};
        size_t pos = bar + 1;
        size_t last;
        for (;;) {
            last = operandEnd(tokens, pos);
            operands.emplace_back(pos, last + 1);
            if (last + 1 < tokens.size() && tokens[last + 1].isOp("||"))
                pos = last + 2;
            else
                break;
        }
        Tokens call;
        call.push_back(Token{TokenKind::Word, "ORA_CONCAT", tokens[start].space});
        call.push_back(op("("));
        for (size_t o = 0; o < operands.size(); ++o) {
            if (o > 0)
                call.push_back(op(","));
            call.insert(call.end(), tokens.begin() + static_cast<long>(operands[o].first),
                        tokens.begin() + static_cast<long>(operands[o].second));
        }
        call.push_back(op(")"));
        tokens.erase(tokens.begin() + static_cast<long>(start), tokens.begin() + static_cast<long>(last) + 1);
        tokens.insert(tokens.begin() + static_cast<long>(start), call.begin(), call.end());
    }
}

// ---- decimal division -----------------------------------------------------------------------------

// SQLite divides integers as integers; multiplying the left operand by 1.0 (same precedence, left
// associative) makes every division decimal without finding the operand.
void rewriteDivision(Tokens& tokens) {
    Tokens out;
    out.reserve(tokens.size() + 8);
    for (Token& t : tokens) {
        if (t.isOp("/")) {
            out.push_back(Token{TokenKind::Op, "*", true});
            out.push_back(Token{TokenKind::Number, "1.0", true});
            t.space = true;
        }
        out.push_back(std::move(t));
    }
    tokens = std::move(out);
}

// ---- NULL ordering --------------------------------------------------------------------------------

bool endsOrderBy(const Token& t) {
    static constexpr std::array<std::string_view, 12> words = {"LIMIT",  "OFFSET", "UNION", "INTERSECT",
                                                               "EXCEPT", "MINUS",  "ROWS",  "RANGE",
                                                               "GROUPS", "FOR",    "FETCH", "WINDOW"};
    if (t.isOp(";"))
        return true;
    return t.kind == TokenKind::Word &&
           std::any_of(words.begin(), words.end(), [&](std::string_view w) { return t.isWord(w); });
}

// Oracle sorts NULLs as the largest value; SQLite as the smallest.
void rewriteNullOrdering(Tokens& tokens) {
    std::vector<std::pair<size_t, bool>> inserts; // position, descending
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens[i].isWord("ORDER") || !tokens[i + 1].isWord("BY"))
            continue;
        size_t termStart = i + 2;
        int depth = 0;
        bool hasNulls = false;
        auto closeTerm = [&](size_t end) {
            if (end > termStart && !hasNulls)
                inserts.emplace_back(end, tokens[end - 1].isWord("DESC"));
            hasNulls = false;
            termStart = end + 1;
        };
        size_t j = i + 2;
        for (; j < tokens.size(); ++j) {
            const Token& t = tokens[j];
            if (t.isOp("("))
                ++depth;
            else if (t.isOp(")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && t.isOp(","))
                closeTerm(j);
            else if (depth == 0 && t.isWord("NULLS"))
                hasNulls = true;
            else if (depth == 0 && endsOrderBy(t))
                break;
        }
        closeTerm(j);
        ++i; // an ORDER BY nested in this one (OVER, a subquery) is found on its own
    }
    if (inserts.empty())
        return;
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Tokens out;
    out.reserve(tokens.size() + inserts.size() * 2);
    size_t next = 0;
    for (size_t i = 0; i <= tokens.size(); ++i) {
        while (next < inserts.size() && inserts[next].first == i) {
            out.push_back(word("NULLS"));
            out.push_back(word(inserts[next].second ? "FIRST" : "LAST"));
            ++next;
        }
        if (i < tokens.size())
            out.push_back(std::move(tokens[i]));
    }
    tokens = std::move(out);
}

// ---- blocks ---------------------------------------------------------------------------------------

bool startsWithAny(const Tokens& tokens, size_t at, std::initializer_list<std::string_view> words) {
    return at < tokens.size() &&
           std::any_of(words.begin(), words.end(), [&](std::string_view w) { return tokens[at].isWord(w); });
}

void translateBlockStatement(ConnectionState& state, Tokens statement, std::vector<std::string>& out) {
    switch (oracle_sql::blockStatementKind(statement)) {
    case oracle_sql::BlockStatementKind::Nothing:
        return;
    case oracle_sql::BlockStatementKind::Block:
        for (auto& s : translateStatement(state, std::move(statement)))
            out.push_back(std::move(s));
        return;
    case oracle_sql::BlockStatementKind::Plain:
        for (auto& s : translatePlain(state, std::move(statement)))
            out.push_back(std::move(s));
        return;
    case oracle_sql::BlockStatementKind::Procedure:
        break;
    }
    const oracle_sql::ProcedureCall call = oracle_sql::readProcedureCall(statement);
    const std::string& name = call.name;
    const bool hasArguments = call.hasArguments;
    const size_t k = call.argumentsAt;
    const size_t dots = static_cast<size_t>(std::count(name.begin(), name.end(), '.'));
    const RoutineDefinition* routine = nullptr;
    if (dots == 0) {
        if (name != "RAISE_APPLICATION_ERROR")
            undeclared(name);
    } else {
        const size_t dot = name.find('.');
        const std::string first = name.substr(0, dot);
        if (isSchemaName(state, first))
            routine = findRoutine(state, name);
        else if (dots == 1)
            routine = findPackageMember(state, first, name.substr(dot + 1));
        if (!routine)
            undeclared(name);
    }
    Tokens select{word("SELECT"), word(routine ? routine->functionName() : name)};
    if (hasArguments)
        select.insert(select.end(), statement.begin() + static_cast<long>(k), statement.end());
    else {
        select.push_back(op("("));
        select.push_back(op(")"));
    }
    for (auto& s : translatePlain(state, std::move(select)))
        out.push_back(std::move(s));
}

std::vector<std::string> translateBlock(ConnectionState& state, const Tokens& tokens) {
    return translateBlockBody(state, tokens, 1, oracle_sql::wholeBlockEnd(tokens));
}

// CREATE OR REPLACE VIEW v ... -> DROP VIEW IF EXISTS v; CREATE VIEW v ...
std::vector<std::string> translateCreateOrReplace(ConnectionState& state, Tokens tokens) {
    size_t k = 3;
    if (startsWithAny(tokens, k, {"FORCE", "NOFORCE"}))
        ++k;
    if (!startsWithAny(tokens, k, {"VIEW"}) || k + 1 >= tokens.size())
        throw EngineError("cannot translate CREATE OR REPLACE: " +
                          joinTokens(tokens, 0, std::min<size_t>(6, tokens.size())));
    size_t nameEnd = k + 2;
    if (nameEnd + 1 < tokens.size() && tokens[nameEnd].isOp("."))
        nameEnd += 2;
    Tokens drop{word("DROP"), word("VIEW"), word("IF"), word("EXISTS")};
    drop.insert(drop.end(), tokens.begin() + static_cast<long>(k) + 1,
                tokens.begin() + static_cast<long>(nameEnd));
    Tokens create{word("CREATE"), word("VIEW")};
    create.insert(create.end(), tokens.begin() + static_cast<long>(k) + 1, tokens.end());
    auto result = translatePlain(state, std::move(drop));
    for (auto& s : translatePlain(state, std::move(create)))
        result.push_back(std::move(s));
    return result;
}

// A bound list arrives as a JSON array (the driver writes it so): its members are json_each's values.
void rewriteBoundLists(Tokens& tokens) {
    auto members = [](const Token& bind) {
        return Tokens{word("SELECT"), word("value"), word("FROM"), word("json_each"), op("("), bind, op(")")};
    };
    oracle_sql::rewriteBoundListMembership(tokens, [&](const Token& bind, bool negated) {
        Tokens out;
        if (negated)
            out.push_back(word("NOT"));
        out.push_back(word("IN"));
        out.push_back(op("("));
        for (Token& t : members(bind))
            out.push_back(std::move(t));
        out.push_back(op(")"));
        return out;
    });
    oracle_sql::rewriteBoundListTables(tokens, [&](const Token& bind) {
        Tokens out{op("("),      word("SELECT"),    word("value"), word("AS"), word("COLUMN_VALUE"),
                   word("FROM"), word("json_each"), op("("),       bind,       op(")"),
                   op(")")};
        return out;
    });
}

std::vector<std::string> translatePlain(ConnectionState& state, Tokens tokens) {
    refuseOldOuterJoin(tokens);
    rewriteBoundLists(tokens);
    rewriteKeywords(tokens);
    rewriteTrimSyntax(tokens);
    qualifyBareTableNames(state, tokens);
    {
        // A view or trigger is kept in the file and outlives the routine's definition: it calls it.
        const bool suppressed = state.inlineSuppressed;
        state.inlineSuppressed = suppressed || startsWithAny(tokens, 0, {"CREATE", "ALTER"});
        struct Restore {
            ConnectionState& state;
            bool value;
            ~Restore() { state.inlineSuppressed = value; }
        } restore{state, suppressed};
        rewriteNames(state, tokens);
    }
    rewriteConcatenation(tokens);
    rewriteDivision(tokens);
    rewriteNullOrdering(tokens);
    return {joinTokens(tokens)};
}

} // namespace

std::vector<std::string> translateBlockBody(ConnectionState& state, const Tokens& tokens, size_t begin,
                                            size_t end) {
    std::vector<std::string> out;
    for (Tokens& statement : oracle_sql::blockStatements(tokens, begin, end))
        translateBlockStatement(state, std::move(statement), out);
    return out;
}

std::vector<std::string> translateStatement(ConnectionState& state, Tokens tokens) {
    while (!tokens.empty() && (tokens.back().isOp(";") || tokens.back().isOp("/")))
        tokens.pop_back();
    if (tokens.empty())
        return {};
    if (startsBlock(tokens, 0))
        return translateBlock(state, tokens);
    if (tokens.size() > 3 && tokens[0].isWord("CREATE") && tokens[1].isWord("OR") &&
        tokens[2].isWord("REPLACE"))
        return translateCreateOrReplace(state, std::move(tokens));
    return translatePlain(state, std::move(tokens));
}

std::vector<std::string> translateText(ConnectionState& state, std::string_view sql) {
    std::vector<std::string> result;
    for (Tokens& statement : splitStatements(tokenize(sql)))
        for (auto& s : translateStatement(state, std::move(statement)))
            result.push_back(std::move(s));
    return result;
}

} // namespace est03::oracle_sqlite::detail
