// A list bound to a statement, read as Oracle reads a bound collection: TABLE(:list) is a table of one
// column, COLUMN_VALUE, and "x IN (SELECT COLUMN_VALUE FROM TABLE(:list))" asks whether x is a member.
// Each engine's personality gives these two forms its own shape; this is where both find them.
#pragma once

#include "platform/oracle_sql/sql_tokens.h"

#include <functional>

namespace est03::oracle_sql {

// Replaces every "[NOT] IN ( SELECT COLUMN_VALUE FROM TABLE ( :list ) )" by what `membership` makes of the
// bind token and whether NOT stood before IN (the NOT is replaced too).
void rewriteBoundListMembership(Tokens& tokens,
                                const std::function<Tokens(const Token& bind, bool negated)>& membership);

// Replaces every remaining "TABLE ( :list )" by what `table` makes of the bind token: a table expression
// (a subquery in brackets) whose one column is named COLUMN_VALUE.
void rewriteBoundListTables(Tokens& tokens, const std::function<Tokens(const Token& bind)>& table);

} // namespace est03::oracle_sql
