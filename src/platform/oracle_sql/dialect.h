// What both engines' translators read the same way in an Oracle text: names, the old outer-join marker,
// the statements of an anonymous block and a procedure call inside it. Each engine then writes its own
// statements from what these return.
#pragma once

#include "platform/oracle_sql/sql_tokens.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace est03::oracle_sql {

// Tokens a rewriter inserts: a word stands after a blank, an operator does not (unless told).
Token word(std::string text, bool space = true);
Token op(std::string text, bool space = false);

// A word or a "quoted identifier".
bool isNameToken(const Token& t);
// A name as Oracle resolves it: a quoted identifier as written (without its quotes), a word in upper case.
std::string nameText(const Token& t);
// A word (not quoted) equal to one of `words`, without case.
bool isAnyWord(const Token& t, std::initializer_list<std::string_view> words);

// Oracle's error for a name that resolves to nothing.
[[noreturn]] void undeclared(std::string_view name);

// Throws EngineError naming the place of an old outer-join marker (+): it would reach an engine as a
// syntax error far from its cause.
void refuseOldOuterJoin(const Tokens& tokens);

// Whether a name after the last token of `out` is a table followed by a column list rather than a
// function with its arguments (INSERT INTO t (...), CREATE TABLE t (...), ON t (...), ...).
bool tableContext(const Tokens& out);

// The anonymous block that is the whole of `tokens` (BEGIN ... END [name] [;] [/]): the index of its END.
// Throws EngineError for DECLARE sections, a BEGIN without END and text after the END.
size_t wholeBlockEnd(const Tokens& tokens);

// The statements of a block body tokens[begin, end), split at ';' outside nested blocks; empty ones are
// dropped.
std::vector<Tokens> blockStatements(const Tokens& tokens, size_t begin, size_t end);

// What a statement of a block is, to its translator.
enum class BlockStatementKind {
    Nothing,   // NULL; COMMIT or ROLLBACK, which the caller's transaction decides instead
    Block,     // a nested anonymous block
    Plain,     // SQL: SELECT, DML, DDL, ANALYZE
    Procedure, // a procedure call (readProcedureCall)
};
BlockStatementKind blockStatementKind(const Tokens& statement);

// A procedure call statement of a block: NAME[.NAME[.NAME]] [ ( arguments ) ].
struct ProcedureCall {
    std::string name;       // dotted, as nameText reads each part
    size_t argumentsAt = 0; // index of the '(' of the arguments, or the statement's size without them
    bool hasArguments = false;
};
// Throws EngineError("cannot translate PL/SQL statement: ...") when `statement` is not a call.
ProcedureCall readProcedureCall(const Tokens& statement);

} // namespace est03::oracle_sql
