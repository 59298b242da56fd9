// Where one Oracle statement or block ends and the next begins, as both engines' translators read a text.
#pragma once

#include "platform/oracle_sql/sql_tokens.h"

#include <vector>

namespace est03::oracle_sql {

// Words that open a level closed by END: a block, a DECLARE section, a CASE expression.
bool opensBlock(const Token& t);

// Whether an anonymous block (BEGIN or DECLARE) starts at `at`.
bool startsBlock(const Tokens& tokens, size_t at);

// Index of the END that closes the block starting at `begin` (DECLARE ... BEGIN ... END counts once), or
// tokens.size() when there is none.
size_t blockEnd(const Tokens& tokens, size_t begin);

// Splits a script at ';' outside quotes, comments and blocks; a BEGIN ... END; block (and a DECLARE
// block) is one statement; a lone '/' line ends a block as in SQL*Plus. Empty statements are dropped.
std::vector<Tokens> splitStatements(const Tokens& tokens);

// tokens[begin, end) as tokens of their own.
Tokens slice(const Tokens& tokens, size_t begin, size_t end);

} // namespace est03::oracle_sql
