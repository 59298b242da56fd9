/*
 * Replaces Oracle's two ways of using a bound list, TABLE(:bind) as a table and IN (SELECT
 * COLUMN_VALUE FROM TABLE(:bind)), with tokens built by a caller's callback from the bind token.
 * Matching is by exact token sequence. The replacement takes the spacing of the first token it
 * replaces.
 */
#include "platform/oracle_sql/bound_lists.h"

namespace est03::oracle_sql {

namespace {

// "TABLE ( :list )" starting at `at`: the index of the bind, or 0 when the tokens there are not that.
size_t boundListTable(const Tokens& tokens, size_t at) {
    // TABLE after a dot is a qualified name, not this form. 0 can serve as "not found" because a
    // bind is never at index 0.
    const bool found = at + 3 < tokens.size() && tokens[at].isWord("TABLE") && tokens[at + 1].isOp("(") &&
                       tokens[at + 2].kind == TokenKind::Bind && tokens[at + 3].isOp(")") &&
                       !(at > 0 && tokens[at - 1].isOp("."));
    return found ? at + 2 : 0;
}

} // namespace

void rewriteBoundListMembership(Tokens& tokens,
                                const std::function<Tokens(const Token& bind, bool negated)>& membership) {
    for (size_t i = 0; i + 8 < tokens.size(); ++i) {
        // IN ( SELECT COLUMN_VALUE FROM TABLE ( :list ) )
        if (!tokens[i].isWord("IN") || !tokens[i + 1].isOp("(") || !tokens[i + 2].isWord("SELECT") ||
            !tokens[i + 3].isWord("COLUMN_VALUE") || !tokens[i + 4].isWord("FROM"))
            continue;
        const size_t bind = boundListTable(tokens, i + 5);
        if (bind == 0 || !tokens[i + 9].isOp(")"))
            continue;
        // A preceding NOT is removed together with the IN form.
        const bool negated = i > 0 && tokens[i - 1].isWord("NOT");
        const size_t begin = negated ? i - 1 : i;
        Tokens replacement = membership(tokens[bind], negated);
        if (!replacement.empty())
            replacement.front().space = tokens[begin].space;
        tokens.erase(tokens.begin() + static_cast<long>(begin), tokens.begin() + static_cast<long>(i) + 10);
        tokens.insert(tokens.begin() + static_cast<long>(begin), replacement.begin(), replacement.end());
        // The scan resumes on the last replacement token, so the next i is the first token after
        // it.
        i = begin + replacement.size() - (replacement.empty() ? 0 : 1);
    }
}

void rewriteBoundListTables(Tokens& tokens, const std::function<Tokens(const Token& bind)>& table) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        const size_t bind = boundListTable(tokens, i);
        if (bind == 0)
            continue;
        Tokens replacement = table(tokens[bind]);
        if (!replacement.empty())
            replacement.front().space = tokens[i].space;
        tokens.erase(tokens.begin() + static_cast<long>(i), tokens.begin() + static_cast<long>(i) + 4);
        tokens.insert(tokens.begin() + static_cast<long>(i), replacement.begin(), replacement.end());
        // This skips the replacement, so a callback output holding TABLE(:bind) is not rewritten
        // again.
        i += replacement.size() - (replacement.empty() ? 0 : 1);
    }
}

} // namespace est03::oracle_sql
