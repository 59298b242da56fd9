// The Oracle dialect's tokens and statement boundaries (shared with the server engine's personality) under
// the names this engine's rewriter uses.
#pragma once

#include "platform/oracle_sql/sql_tokens.h"
#include "platform/oracle_sql/statements.h"

namespace est03::oracle_sqlite::detail {

using oracle_sql::blockEnd;
using oracle_sql::joinTokens;
using oracle_sql::matchingParen;
using oracle_sql::opensBlock;
using oracle_sql::slice;
using oracle_sql::splitStatements;
using oracle_sql::startsBlock;
using oracle_sql::Token;
using oracle_sql::tokenize;
using oracle_sql::TokenKind;
using oracle_sql::Tokens;

} // namespace est03::oracle_sqlite::detail
