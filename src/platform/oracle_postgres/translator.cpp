// The statement rewriter: Oracle SQL in, PostgreSQL statements out. What the server can be taught with
// functions and operators (|| , division, day arithmetic, TO_CHAR ...) lives in the compatibility schema;
// what is syntax is rewritten here, token by token.
#include "detail/session.h"

#include "platform/base/ascii_text.h"
#include "platform/oracle_sql/bound_lists.h"
#include "platform/oracle_sql/dialect.h"
#include "platform/oracle_sql/statements.h"

#include <algorithm>
#include <array>

namespace est03::oracle_postgres::detail {

namespace {

using oracle_sql::joinTokens;
using oracle_sql::matchingParen;
using oracle_sql::slice;
using oracle_sql::Token;
using oracle_sql::TokenKind;
using oracle_sql::Tokens;

using oracle_sql::isAnyWord;
using oracle_sql::isNameToken;
using oracle_sql::nameText;
using oracle_sql::op;
using oracle_sql::refuseOldOuterJoin;
using oracle_sql::tableContext;
using oracle_sql::undeclared;
using oracle_sql::word;

// ---- the empty string, SYSDATE, USER, MINUS, DELETE without FROM, NVL --------------------------------

void rewriteKeywords(Tokens& tokens) {
    // Each token is judged with its neighbours in the original list and moved into a new one, so
    // insertions never shift what is still to be read.
    Tokens out;
    out.reserve(tokens.size() + 8);
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        // A word touching a dot is part of a qualified name (t.USER, x.SYSDATE) and is left alone,
        // as is SYSDATE or USER followed by a bracket.
        const bool afterDot = i > 0 && tokens[i - 1].isOp(".");
        const bool beforeDot = i + 1 < tokens.size() && tokens[i + 1].isOp(".");
        const bool beforeParen = i + 1 < tokens.size() && tokens[i + 1].isOp("(");
        // Oracle takes the empty string as NULL, so the literal becomes the word NULL with the
        // same spacing. Later passes (DECODE, REGEXP_REPLACE) depend on this having happened.
        if (t.kind == TokenKind::String && t.text == "''") {
            out.push_back(Token{TokenKind::Word, "NULL", t.space});
        } else if (!afterDot && !beforeDot && !beforeParen && (t.isWord("SYSDATE") || t.isWord("USER"))) {
            // USER becomes est03_oracle.ora_user() and SYSDATE becomes est03_oracle.sysdate(). The
            // empty brackets are needed because the server would read the bare name as a column.
            out.push_back(Token{TokenKind::Word,
                                t.isWord("USER") ? "est03_oracle.ora_user" : "est03_oracle.sysdate",
                                t.space});
            out.push_back(op("("));
            out.push_back(op(")"));
        } else if (t.isWord("MINUS") && !afterDot) {
            out.push_back(Token{TokenKind::Word, "EXCEPT", t.space});
        } else if (t.isWord("DELETE") && !afterDot && i + 1 < tokens.size() &&
                   !tokens[i + 1].isWord("FROM") && isNameToken(tokens[i + 1])) {
            out.push_back(std::move(t));
            out.push_back(word("FROM"));
        } else if (t.isWord("NVL") && !afterDot && beforeParen) {
            // COALESCE finds one type for both arguments, as NVL converts the second to the first's.
            out.push_back(Token{TokenKind::Word, "COALESCE", t.space});
        } else {
            out.push_back(std::move(t));
        }
    }
    tokens = std::move(out);
}

// The arguments between the brackets at `open` and `close`, split at top-level commas.
std::vector<Tokens> arguments(const Tokens& tokens, size_t open, size_t close) {
    // depth counts the brackets opened inside the call, so that commas inside them do not split.
    // For f(a, g(b, c)), with open at the first bracket, the result is [a] and [g ( b , c )].
    std::vector<Tokens> args;
    int depth = 0;
    size_t start = open + 1;
    for (size_t k = open + 1; k < close; ++k) {
        if (tokens[k].isOp("("))
            ++depth;
        else if (tokens[k].isOp(")"))
            --depth;
        else if (depth == 0 && tokens[k].isOp(",")) {
            args.push_back(slice(tokens, start, k));
            start = k + 1;
        }
    }
    // Empty brackets give no argument at all rather than one empty argument.
    if (close > open + 1)
        args.push_back(slice(tokens, start, close));
    return args;
}

// Calls of `name` (not qualified), rightmost first, so that a call nested in another's arguments is
// rewritten before the call around it.
template <typename Rewrite> void rewriteCalls(Tokens& tokens, std::string_view name, Rewrite rewrite) {
    // The scan runs backwards, so everything left of i keeps its index after a replacement. The
    // loop then goes on at i-1, so a replacement that contains `name` again is not visited a
    // second time.
    for (size_t i = tokens.size(); i-- > 0;) {
        if (!tokens[i].isWord(name) || i + 1 >= tokens.size() || !tokens[i + 1].isOp("(") ||
            (i > 0 && tokens[i - 1].isOp(".")))
            continue;
        // matchingParen gives an index past the end when the bracket is never closed.
        const size_t close = matchingParen(tokens, i + 1);
        if (close >= tokens.size())
            throw EngineError("ORA-00907: missing right parenthesis");
        Tokens replacement = rewrite(tokens, i, close);
        // The replacement takes over the spacing of the name it replaces, so `rewrite` must return
        // at least one token.
        replacement.front().space = tokens[i].space;
        // The span from the name through its closing bracket is removed, then the replacement goes
        // in at the same place.
        tokens.erase(tokens.begin() + static_cast<long>(i), tokens.begin() + static_cast<long>(close) + 1);
        tokens.insert(tokens.begin() + static_cast<long>(i), replacement.begin(), replacement.end());
    }
}

// DECODE(e, s1, r1, ..., [default]) -> CASE: Oracle's DECODE takes NULL as equal to NULL, and its
// arguments may mix types the server's DECODE overloads do not (a bigint bind against an integer).
void rewriteDecode(Tokens& tokens) {
    rewriteCalls(tokens, "DECODE", [](const Tokens& all, size_t at, size_t close) {
        // `at` is the name, so the call's bracket is at at+1.
        const std::vector<Tokens> args = arguments(all, at + 1, close);
        // With fewer than three arguments there is no result. For example, DECODE(x, 1) has
        // nothing to give.
        if (args.size() < 3)
            throw EngineError("ORA-00938: not enough arguments for function DECODE");
        // Oracle gives every result the type of the first: after a text, the others are texts too.
        const bool textResult = args[2].size() == 1 && args[2][0].kind == TokenKind::String;
        // When the first result is a text literal, every other result that is not a single string
        // or NULL is wrapped in CAST(... AS TEXT). So DECODE(s, 1, 'a', n) gives CASE WHEN (s) =
        // (1) THEN 'a' ELSE CAST(n AS TEXT) END.
        auto result = [&](Tokens& out, const Tokens& value) {
            const bool convert =
                textResult &&
                !(value.size() == 1 && (value[0].kind == TokenKind::String || value[0].isWord("NULL")));
            if (convert) {
                out.push_back(word("CAST"));
                out.push_back(op("("));
            }
            out.insert(out.end(), value.begin(), value.end());
            if (convert) {
                out.push_back(word("AS"));
                out.push_back(word("TEXT"));
                out.push_back(op(")"));
            }
        };
        Tokens out{word("CASE")};
        // Arguments from index 1 are read as search/result pairs. A lone last argument is left to
        // the ELSE below.
        for (size_t k = 1; k + 1 < args.size(); k += 2) {
            const Tokens& search = args[k];
            out.push_back(word("WHEN"));
            out.push_back(op("(", true));
            out.insert(out.end(), args[0].begin(), args[0].end());
            out.push_back(op(")"));
            // A NULL search becomes IS NULL, because = NULL never matches. A '' search reaches
            // here as NULL too, since rewriteKeywords runs first.
            if (search.size() == 1 && search[0].isWord("NULL")) {
                out.push_back(word("IS"));
                out.push_back(word("NULL"));
            } else {
                // = where the search value cannot be NULL, so that the server may use an index.
                const bool literal = search.size() == 1 && (search[0].kind == TokenKind::Number ||
                                                            search[0].kind == TokenKind::String);
                if (literal) {
                    out.push_back(op("=", true));
                } else {
                    // Binds, columns and expressions may be NULL. IS NOT DISTINCT FROM matches
                    // NULL to NULL as DECODE does.
                    out.push_back(word("IS"));
                    out.push_back(word("NOT"));
                    out.push_back(word("DISTINCT"));
                    out.push_back(word("FROM"));
                }
                out.push_back(op("(", true));
                out.insert(out.end(), search.begin(), search.end());
                out.push_back(op(")"));
            }
            out.push_back(word("THEN"));
            result(out, args[k + 1]);
        }
        // An even count means a default follows the pairs. For example, DECODE(x, 1, 'a', 'b') has
        // 4 arguments and gets ELSE 'b'. Without one, CASE yields NULL, as DECODE does.
        if (args.size() % 2 == 0) {
            out.push_back(word("ELSE"));
            result(out, args.back());
        }
        out.push_back(word("END"));
        return out;
    });
}

// REGEXP_REPLACE without a replacement, or with NULL (or ''), removes what matches.
void rewriteRegexpReplacement(Tokens& tokens) {
    rewriteCalls(tokens, "REGEXP_REPLACE", [](const Tokens& all, size_t at, size_t close) {
        std::vector<Tokens> args = arguments(all, at + 1, close);
        Tokens out{word("REGEXP_REPLACE"), op("(")};
        // At least three arguments are written, and the third is wrapped in COALESCE(..., ''). So
        // REGEXP_REPLACE(s, 'x') becomes REGEXP_REPLACE(s, 'x', COALESCE(NULL, '')). A ''
        // replacement arrives here already as NULL and gets '' back. Arguments after the third are
        // copied unchanged.
        for (size_t k = 0; k < std::max<size_t>(args.size(), 3); ++k) {
            if (k > 0)
                out.push_back(op(","));
            if (k == 2) {
                out.push_back(word("COALESCE"));
                out.push_back(op("("));
                if (k < args.size())
                    out.insert(out.end(), args[k].begin(), args[k].end());
                else
                    out.push_back(word("NULL"));
                out.push_back(op(","));
                out.push_back(Token{TokenKind::String, "''", true});
                out.push_back(op(")"));
            } else if (k < args.size()) {
                out.insert(out.end(), args[k].begin(), args[k].end());
            }
        }
        out.push_back(op(")"));
        return out;
    });
}

// Text functions whose empty result Oracle gives as NULL (SUBSTR('abc', 5), TRIM('  '), LPAD('x', 0)).
void rewriteEmptyResults(Tokens& tokens) {
    static constexpr std::array<std::string_view, 11> functions = {
        "SUBSTR", "TRIM",           "LTRIM",         "RTRIM",     "REPLACE", "LPAD",
        "RPAD",   "REGEXP_REPLACE", "REGEXP_SUBSTR", "TRANSLATE", "INITCAP"};
    // Each name is handled in turn, and the whole call is wrapped. SUBSTR('abc', 5) becomes
    // NULLIF(SUBSTR('abc', 5), ''). REGEXP_REPLACE calls already rewritten above are wrapped in
    // the same way.
    for (std::string_view name : functions)
        rewriteCalls(tokens, name, [](const Tokens& all, size_t at, size_t close) {
            Tokens out{word("NULLIF"), op("(")};
            out.insert(out.end(), all.begin() + static_cast<long>(at),
                       all.begin() + static_cast<long>(close) + 1);
            out.push_back(op(","));
            out.push_back(Token{TokenKind::String, "''", true});
            out.push_back(op(")"));
            return out;
        });
}

// ---- Oracle's types -------------------------------------------------------------------------------

void rewriteTypes(Tokens& tokens) {
    Tokens out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        // A word touching a dot is a name, such as t.DATE, not a type.
        const bool qualified =
            (i > 0 && tokens[i - 1].isOp(".")) || (i + 1 < tokens.size() && tokens[i + 1].isOp("."));
        if (t.kind != TokenKind::Word || qualified) {
            out.push_back(std::move(t));
            continue;
        }
        if (t.isWord("VARCHAR2") || t.isWord("NVARCHAR2")) {
            out.push_back(word("VARCHAR", t.space));
        } else if (t.isWord("NUMBER")) {
            // NUMBER(10,2) keeps its bracket and becomes NUMERIC(10,2).
            out.push_back(word("NUMERIC", t.space));
        } else if (t.isWord("DATE")) {
            // Oracle's DATE carries the time of day to the second, hence TIMESTAMP(0) rather than
            // the server's date.
            out.push_back(word("TIMESTAMP", t.space));
            out.push_back(op("("));
            out.push_back(Token{TokenKind::Number, "0", false});
            out.push_back(op(")"));
        } else if (t.isWord("BLOB") || t.isWord("RAW")) {
            out.push_back(word("BYTEA", t.space));
            // i jumps to the closing bracket, so RAW(16) becomes plain BYTEA and its size tokens
            // are never copied.
            if (t.isWord("RAW") && i + 1 < tokens.size() && tokens[i + 1].isOp("(")) // RAW(n): no size
                i = matchingParen(tokens, i + 1);
        } else if (t.isWord("CLOB")) {
            out.push_back(word("TEXT", t.space));
        } else {
            out.push_back(std::move(t));
        }
    }
    tokens = std::move(out);
}

// ---- names: schemas, routines, private tables ------------------------------------------------------

// The routine an Oracle name (KARVO.PKG.F, KARVO.F, PKG.F) stands for, reading the server's catalogue
// again once when the name is new to this session.
const Routine* findRoutine(PGconn* conn, Session& session, const std::string& name, bool reread) {
    // Lookup runs first by the exact upper-case key, as readRoutines stores it.
    auto find = [&]() -> const Routine* {
        if (const auto r = session.routines.find(name); r != session.routines.end())
            return &r->second;
        // PACKAGE.MEMBER without schema: the one package of that name that has the member.
        const Routine* found = nullptr;
        for (const auto& [qualified, routine] : session.routines) {
            const size_t dot = qualified.find('.');
            // Each key is SCHEMA.rest. The text after its first dot is compared with `name`, so
            // PKG.F matches KARVO.PKG.F.
            if (qualified.compare(dot + 1, std::string::npos, name) == 0) {
                // A second match makes the name ambiguous, and nothing is returned.
                if (found)
                    return nullptr;
                found = &routine;
            }
        }
        return found;
    };
    // The catalogue is read lazily, on the first lookup of the session.
    if (!session.routinesRead)
        readRoutines(conn, session);
    const Routine* routine = find();
    // Rereading is only done when the caller asks. readRoutines rebuilds the whole map before the
    // second search.
    if (!routine && reread) {
        readRoutines(conn, session);
        routine = find();
    }
    return routine;
}

void rewriteNames(PGconn* conn, Session& session, Tokens& tokens) {
    Tokens out;
    out.reserve(tokens.size());
    const size_t n = tokens.size();
    for (size_t i = 0; i < n; ++i) {
        Token& t = tokens[i];
        const bool afterDot = i > 0 && tokens[i - 1].isOp(".");
        // `dotted` is a name, a dot and a name that is not itself preceded by a dot, i.e. the
        // start of a.b or a.b.c.
        const bool dotted =
            !afterDot && isNameToken(t) && i + 2 < n && tokens[i + 1].isOp(".") && isNameToken(tokens[i + 2]);
        if (!dotted) {
            out.push_back(std::move(t));
            continue;
        }
        const std::string first = nameText(t);
        const std::string second = nameText(tokens[i + 2]);
        const bool third = i + 4 < n && tokens[i + 3].isOp(".") && isNameToken(tokens[i + 4]);
        // The server name replaces every part of the dotted name and keeps the first part's
        // spacing. A function named without an argument list gets (), as Oracle allows calling it
        // bare. i moves to the last part consumed.
        auto emitRoutine = [&](const Routine& routine, size_t last) {
            out.push_back(Token{TokenKind::Word, routine.serverName, t.space});
            if (!(last + 1 < n && tokens[last + 1].isOp("("))) {
                out.push_back(op("("));
                out.push_back(op(")"));
            }
            i = last;
        };
        // The first part is one of the session's schemas: SCHEMA.PKG.ROUTINE, SCHEMA.ROUTINE,
        // SCHEMA.TABLE or SCHEMA.TABLE.COLUMN.
        if (session.schemas.count(first)) {
            if (third) {
                const std::string full = first + "." + second + "." + nameText(tokens[i + 4]);
                if (const Routine* r = findRoutine(conn, session, full, true)) {
                    emitRoutine(*r, i + 4);
                    continue;
                }
                // A three-part name that is not a known routine is passed to undeclared only when
                // an argument list follows. Otherwise it falls through as SCHEMA.TABLE with its
                // column.
                if (i + 5 < n && tokens[i + 5].isOp("("))
                    undeclared(full);
            }
            const std::string full = first + "." + second;
            if (const auto priv = session.privateTables.find(full); priv != session.privateTables.end()) {
                // A private table is replaced by the server name that privateTableInSession gives,
                // and i skips the dot and the second part.
                out.push_back(Token{TokenKind::Word, privateTableInSession(conn, priv->second), t.space});
                i += 2;
                continue;
            }
            // A bracket after the name counts as a call, and the catalogue is reread, unless
            // tableContext places the name, from the tokens written so far, where a table goes.
            const bool call = i + 3 < n && tokens[i + 3].isOp("(") && !tableContext(out);
            if (const Routine* r = findRoutine(conn, session, full, call)) {
                emitRoutine(*r, i + 2);
                continue;
            }
            if (call)
                undeclared(full);
            // "KARVO_VEN"."LINHA" names the object created unquoted as karvo_ven.linha.
            out.push_back(Token{TokenKind::Word, base::lowerAscii(first), t.space});
            out.push_back(op("."));
            out.push_back(tokens[i + 2].kind == TokenKind::Quoted && second == base::upperAscii(second)
                              ? word(base::lowerAscii(second), false)
                              : tokens[i + 2]);
            i += 2;
            continue;
        }
        // PACKAGE.MEMBER without schema, when one package of that name has the member (an alias and
        // its column are never followed by an argument list).
        if (t.kind == TokenKind::Word && tokens[i + 2].kind == TokenKind::Word && i + 3 < n &&
            tokens[i + 3].isOp("(")) {
            if (const Routine* r = findRoutine(conn, session, first + "." + second, true)) {
                emitRoutine(*r, i + 2);
                continue;
            }
        }
        // Without a match only the first part is copied. The dot and the second part are copied by
        // the following iterations.
        out.push_back(std::move(t));
    }
    tokens = std::move(out);
}

// A quoted name without lower case is Oracle's upper-case name of an object the server created (and
// folded) in lower case: "DESCRICAO" is descricao. An alias keeps its quotes, lower case, and comes back
// upper case as every result column does.
void rewriteQuotedNames(Tokens& tokens) {
    // The bracketing quotes are part of the text and survive the lowering. A name with any
    // lower-case letter is kept as written.
    for (Token& t : tokens)
        if (t.kind == TokenKind::Quoted && t.text == base::upperAscii(t.text))
            t.text = base::lowerAscii(t.text);
}

// Oracle reads a subquery in FROM without an alias; PostgreSQL 15 wants one.
void nameSubqueries(Tokens& tokens) {
    int count = 0;
    // A subquery is recognised as a bracket after FROM or JOIN that opens with SELECT or WITH.
    // Nested ones are reached as i moves on.
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        if (!tokens[i].isOp("(") || !isAnyWord(tokens[i - 1], {"FROM", "JOIN"}) ||
            !isAnyWord(tokens[i + 1], {"SELECT", "WITH"}))
            continue;
        const size_t close = matchingParen(tokens, i);
        // An unmatched bracket stops the pass and leaves the rest as it is.
        if (close >= tokens.size())
            return;
        // Any word after the bracket that does not begin a clause counts as an alias, including
        // AS. So FROM (SELECT ...) AS x is left alone.
        const bool aliased =
            close + 1 < tokens.size() &&
            (tokens[close + 1].kind == TokenKind::Quoted ||
             (tokens[close + 1].kind == TokenKind::Word &&
              !isAnyWord(tokens[close + 1],
                         {"WHERE", "GROUP",   "ORDER", "HAVING", "UNION",  "INTERSECT", "EXCEPT",  "MINUS",
                          "JOIN",  "INNER",   "LEFT",  "RIGHT",  "FULL",   "CROSS",     "NATURAL", "ON",
                          "USING", "CONNECT", "START", "FETCH",  "OFFSET", "WINDOW",    "FOR"})));
        // Aliases are numbered within the statement: est03_subquery_1, est03_subquery_2, and so
        // on.
        if (!aliased)
            tokens.insert(tokens.begin() + static_cast<long>(close) + 1,
                          word("est03_subquery_" + std::to_string(++count)));
    }
}

// A bind standing alone in a select list is headed by its own text on the file and in Oracle
// (":P_LINHA"); the server would head it "?column?". It gets that text as its alias.
void nameBareBindColumns(Tokens& tokens) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isWord("SELECT"))
            continue;
        // depth skips brackets inside an item. A ')' met at depth 0 closes the enclosing subquery,
        // so it ends the list just as FROM, ';' or the end of the tokens do.
        int depth = 0;
        size_t itemStart = i + 1;
        // The bound is read on every pass because insertions lengthen the list.
        for (size_t j = i + 1; j <= tokens.size(); ++j) {
            const bool end = j == tokens.size();
            if (!end && tokens[j].isOp("(")) {
                ++depth;
                continue;
            }
            if (!end && tokens[j].isOp(")") && depth > 0) {
                --depth;
                continue;
            }
            if (!end && depth > 0)
                continue;
            const bool closes = end || tokens[j].isOp(")") || tokens[j].isWord("FROM") || tokens[j].isOp(";");
            if (closes || tokens[j].isOp(",")) {
                // Only an item that is exactly one bind token is named. SELECT :P_LINHA FROM ...
                // gains AS ":P_LINHA" before FROM.
                if (j == itemStart + 1 && tokens[itemStart].kind == TokenKind::Bind) {
                    tokens.insert(
                        tokens.begin() + static_cast<long>(j),
                        {word("AS"), Token{TokenKind::Quoted, "\"" + tokens[itemStart].text + "\"", true}});
                    // This moves j past the two inserted tokens, back onto the comma or closing
                    // token that ended the item.
                    j += 2;
                }
                itemStart = j + 1;
                if (closes)
                    break;
            }
        }
    }
}

// A bound list is an array: membership is "= ANY", which the planner reads as one condition (an index
// takes it), and the list as a table is its members unnested under Oracle's column name.
void rewriteBoundLists(Tokens& tokens) {
    // IN (SELECT COLUMN_VALUE FROM TABLE(:l)) becomes = ANY (:l), and NOT IN becomes <> ALL (:l).
    // This must run before the table rewrite, which would otherwise turn the inner TABLE(:l) into
    // a subquery that no longer matches.
    oracle_sql::rewriteBoundListMembership(tokens, [](const Token& bind, bool negated) {
        return Tokens{op(negated ? "<>" : "=", true), word(negated ? "ALL" : "ANY"), op("("), bind, op(")")};
    });
    // A remaining TABLE(:l) becomes (SELECT unnest(:l) AS column_value).
    oracle_sql::rewriteBoundListTables(tokens, [](const Token& bind) {
        return Tokens{op("("),    word("SELECT", false), word("unnest"), op("("), bind, op(")"),
                      word("AS"), word("column_value"),  op(")")};
    });
}

std::string translatePlain(PGconn* conn, Session& session, Tokens tokens) {
    // The order matters. '' must already be NULL before DECODE and REGEXP_REPLACE are rewritten.
    // Their output is then wrapped by rewriteEmptyResults. rewriteNames must see quoted names
    // before rewriteQuotedNames lowers them, since the routine keys are upper case.
    refuseOldOuterJoin(tokens);
    rewriteBoundLists(tokens);
    rewriteKeywords(tokens);
    rewriteDecode(tokens);
    rewriteRegexpReplacement(tokens);
    rewriteEmptyResults(tokens);
    rewriteNames(conn, session, tokens);
    rewriteQuotedNames(tokens);
    rewriteTypes(tokens);
    nameSubqueries(tokens);
    nameBareBindColumns(tokens);
    return joinTokens(tokens);
}

// ---- blocks ---------------------------------------------------------------------------------------

std::vector<std::string> translateStatement(PGconn* conn, Session& session, Tokens tokens);

void translateBlockStatement(PGconn* conn, Session& session, Tokens statement,
                             std::vector<std::string>& out) {
    // Empty statements produce nothing, nested blocks recurse, and plain SQL is translated as a
    // whole. Only a procedure call goes on past the switch.
    switch (oracle_sql::blockStatementKind(statement)) {
    case oracle_sql::BlockStatementKind::Nothing:
        return;
    case oracle_sql::BlockStatementKind::Block:
        for (auto& s : translateStatement(conn, session, std::move(statement)))
            out.push_back(std::move(s));
        return;
    case oracle_sql::BlockStatementKind::Plain:
        out.push_back(translatePlain(conn, session, std::move(statement)));
        return;
    case oracle_sql::BlockStatementKind::Procedure:
        break;
    }
    const oracle_sql::ProcedureCall parsed = oracle_sql::readProcedureCall(statement);
    const std::string& name = parsed.name;
    const bool hasArguments = parsed.hasArguments;
    const size_t k = parsed.argumentsAt;
    // An undotted name is never looked up and goes straight to undeclared.
    const Routine* routine =
        name.find('.') == std::string::npos ? nullptr : findRoutine(conn, session, name, true);
    if (!routine)
        undeclared(name);
    // A procedure is run with CALL and a function with SELECT, under its server name.
    Tokens call{word(routine->procedure ? "CALL" : "SELECT"), word(routine->serverName)};
    if (hasArguments)
        call.insert(call.end(), statement.begin() + static_cast<long>(k), statement.end());
    else {
        call.push_back(op("("));
        call.push_back(op(")"));
    }
    // The arguments are expressions like any other; the name is already the server's.
    Tokens args = slice(call, 2, call.size());
    rewriteKeywords(args);
    rewriteDecode(args);
    rewriteRegexpReplacement(args);
    rewriteEmptyResults(args);
    rewriteNames(conn, session, args);
    rewriteQuotedNames(args);
    // The name and keyword are kept, and the rewritten arguments replace the originals.
    call.erase(call.begin() + 2, call.end());
    call.insert(call.end(), args.begin(), args.end());
    out.push_back(joinTokens(call));
}

std::vector<std::string> translateBlock(PGconn* conn, Session& session, const Tokens& tokens) {
    std::vector<std::string> out;
    // Each statement inside the block becomes zero or more server statements, in the block's
    // order.
    for (Tokens& statement : oracle_sql::blockStatements(tokens, 1, oracle_sql::wholeBlockEnd(tokens)))
        translateBlockStatement(conn, session, std::move(statement), out);
    return out;
}

std::vector<std::string> translateStatement(PGconn* conn, Session& session, Tokens tokens) {
    // Trailing ';' and the '/' line terminator are dropped. A statement made only of them yields
    // nothing.
    while (!tokens.empty() && (tokens.back().isOp(";") || tokens.back().isOp("/")))
        tokens.pop_back();
    if (tokens.empty())
        return {};
    if (oracle_sql::startsBlock(tokens, 0))
        return translateBlock(conn, session, tokens);
    return {translatePlain(conn, session, std::move(tokens))};
}

} // namespace

void readRoutines(PGconn* conn, Session& session) {
    // The map is cleared and marked read before querying, so with no schemas the catalogue is not
    // queried again on later lookups.
    session.routines.clear();
    session.routinesRead = true;
    if (session.schemas.empty())
        return;
    std::string list;
    // The list is built as 'a', 'b' from the lower-cased schema names, which is how the server
    // holds them.
    for (const std::string& schema : session.schemas)
        list += (list.empty() ? "'" : ", '") + base::lowerAscii(schema) + "'";
    // A package member KARVO.PKG_X.ROUTINE is karvo.pkg_x__routine; a plain routine KARVO.ROUTINE is
    // karvo.routine.
    for (const auto& row : queryRows(conn, "SELECT n.nspname, p.proname, p.prokind FROM pg_proc p "
                                           "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                           "WHERE n.nspname IN (" +
                                               list + ") AND p.prokind IN ('f', 'p')")) {
        std::string member = base::upperAscii(row[1]);
        // Only a "__" after the first character becomes a dot. So pkg_x__routine is stored under
        // KARVO.PKG_X.ROUTINE, while a name starting with "__" stays whole.
        if (const size_t mark = member.find("__"); mark != std::string::npos && mark > 0)
            member.replace(mark, 2, ".");
        // The key is upper case. The value holds the server's own qualified name and whether
        // prokind marks a procedure.
        session.routines[base::upperAscii(row[0]) + "." + member] =
            Routine{row[0] + "." + row[1], row[2] == "p"};
    }
}

std::vector<std::string> translateText(PGconn* conn, Session& session, std::string_view sql) {
    std::vector<std::string> result;
    // The text is tokenized once and split into statements. Each may yield several server
    // statements, which are appended in order.
    for (Tokens& statement : oracle_sql::splitStatements(oracle_sql::tokenize(sql)))
        for (auto& s : translateStatement(conn, session, std::move(statement)))
            result.push_back(std::move(s));
    return result;
}

std::string serverTypes(std::string_view oracleDdl) {
    // Only the type pass runs, for DDL whose names need no resolving.
    Tokens tokens = oracle_sql::tokenize(oracleDdl);
    rewriteTypes(tokens);
    return joinTokens(tokens);
}

} // namespace est03::oracle_postgres::detail
