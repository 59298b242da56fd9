/*
 * Reads the parts of an Oracle text that both engines' translators share: names as Oracle resolves
 * them, the refused (+) marker, an anonymous block's bounds and statements, and a procedure call.
 * wholeBlockEnd finds the END of a block that is the whole text, and blockStatements splits its
 * body. blockStatementKind sorts each piece, and readProcedureCall takes apart those it calls
 * Procedure. Every failure leaves as EngineError.
 */
#include "platform/oracle_sql/dialect.h"

#include "platform/oracle_sql/statements.h"

#include <algorithm>

namespace est03::oracle_sql {

Token word(std::string text, bool space) {
    return Token{TokenKind::Word, std::move(text), space};
}

Token op(std::string text, bool space) {
    return Token{TokenKind::Op, std::move(text), space};
}

bool isNameToken(const Token& t) {
    return t.kind == TokenKind::Word || t.kind == TokenKind::Quoted;
}

// Drops the first and last character of a Quoted token, which are its quotes: "Emp" gives Emp,
// while the word emp gives EMP.
std::string nameText(const Token& t) {
    if (t.kind == TokenKind::Quoted)
        return t.text.substr(1, t.text.size() - 2);
    return base::upperAscii(t.text);
}

bool isAnyWord(const Token& t, std::initializer_list<std::string_view> words) {
    return t.kind == TokenKind::Word &&
           std::any_of(words.begin(), words.end(), [&](std::string_view w) { return t.isWord(w); });
}

void undeclared(std::string_view name) {
    throw EngineError("PLS-00201: identifier '" + std::string(name) + "' must be declared");
}

void refuseOldOuterJoin(const Tokens& tokens) {
    // Only the three Op tokens ( + ) in a row count. The message shows up to four tokens before
    // the marker, then the marker itself.
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
        if (tokens[i].isOp("(") && tokens[i + 1].isOp("+") && tokens[i + 2].isOp(")"))
            throw EngineError("the outer-join marker (+) is not supported; write LEFT JOIN ... ON: " +
                              joinTokens(tokens, i > 4 ? i - 4 : 0, i + 3));
}

bool tableContext(const Tokens& out) {
    return !out.empty() &&
           isAnyWord(out.back(), {"INTO", "TABLE", "ON", "VIEW", "EXISTS", "INDEX", "REFERENCES"});
}

size_t wholeBlockEnd(const Tokens& tokens) {
    if (!tokens.empty() && tokens.front().isWord("DECLARE"))
        throw EngineError("cannot translate PL/SQL declarations: DECLARE");
    const size_t end = blockEnd(tokens, 0);
    if (end >= tokens.size())
        throw EngineError("PLS-00103: BEGIN without END");
    // After END may come one block name, then any run of ';' and '/'. In BEGIN x; END main; / the
    // name, the ';' and the '/' are all passed, so after reaches the size.
    size_t after = end + 1;
    if (after < tokens.size() && tokens[after].kind == TokenKind::Word)
        ++after; // END name
    while (after < tokens.size() && (tokens[after].isOp(";") || tokens[after].isOp("/")))
        ++after;
    if (after != tokens.size())
        throw EngineError("PLS-00103: unexpected text after END: " +
                          joinTokens(tokens, after, tokens.size()));
    return end;
}

std::vector<Tokens> blockStatements(const Tokens& tokens, size_t begin, size_t end) {
    std::vector<Tokens> statements;
    size_t start = begin;
    int depth = 0;
    for (size_t i = begin; i <= end; ++i) {
        // i reaches end itself, so the last statement is flushed even without a closing ';'.
        // Splits happen only at depth 0: x; BEGIN y; END; z gives x, BEGIN y ; END and z, and
        // empty pieces such as ;; are dropped.
        if (i == end || (depth == 0 && tokens[i].isOp(";"))) {
            if (i > start)
                statements.push_back(slice(tokens, start, i));
            start = i + 1;
            continue;
        }
        if (opensBlock(tokens[i]))
            ++depth;
        else if (tokens[i].isWord("END")) {
            --depth;
            // END IF / END LOOP are not ours, but keep the depth honest so the error names the statement.
            if (i + 1 < end && (tokens[i + 1].isWord("IF") || tokens[i + 1].isWord("LOOP")))
                ++i;
        }
    }
    return statements;
}

BlockStatementKind blockStatementKind(const Tokens& statement) {
    if (statement.empty())
        return BlockStatementKind::Nothing;
    const Token& head = statement.front();
    // The caller's transaction decides what is kept; a block's own COMMIT would end it under it.
    if (statement.size() == 1 && isAnyWord(head, {"NULL", "COMMIT", "ROLLBACK"}))
        return BlockStatementKind::Nothing;
    if (startsBlock(statement, 0))
        return BlockStatementKind::Block;
    // ANALYZE: a routine that fills a table refreshes the planner's figures for it.
    if (isAnyWord(head, {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "CREATE", "DROP", "ALTER", "MERGE",
                         "ANALYZE"}))
        return BlockStatementKind::Plain;
    // Anything else, such as x := 1, is taken as a call; readProcedureCall then refuses what is
    // not one.
    return BlockStatementKind::Procedure;
}

ProcedureCall readProcedureCall(const Tokens& statement) {
    ProcedureCall call;
    size_t k = 0;
    // A '.' is followed only when a token lies past it. For pkg.proc(1) the loop reads PKG, then
    // PKG.PROC, and stops at the '(' with k = 3.
    while (k < statement.size() && isNameToken(statement[k])) {
        call.name += (call.name.empty() ? "" : ".") + nameText(statement[k]);
        if (k + 2 < statement.size() && statement[k + 1].isOp("."))
            k += 2;
        else {
            ++k;
            break;
        }
    }
    call.argumentsAt = k;
    call.hasArguments = k < statement.size() && statement[k].isOp("(");
    const size_t close = call.hasArguments ? matchingParen(statement, k) : k;
    // The call must fill the statement. An unbalanced '(' gives tokens.size() and fails the close
    // check, and a name followed by anything but '(' fails the size check.
    if (call.name.empty() || (call.hasArguments && close + 1 != statement.size()) ||
        (!call.hasArguments && k != statement.size()))
        throw EngineError("cannot translate PL/SQL statement: " + joinTokens(statement));
    return call;
}

} // namespace est03::oracle_sql
