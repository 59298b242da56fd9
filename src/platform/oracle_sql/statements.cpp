/*
 * Finds where Oracle statements and anonymous blocks end in a token list. blockEnd pairs an
 * opening BEGIN, DECLARE or CASE with its END by counting depth. splitStatements uses it so that a
 * whole block, semicolons inside it included, becomes one statement.
 */
#include "platform/oracle_sql/statements.h"

namespace est03::oracle_sql {

bool opensBlock(const Token& t) {
    return t.isWord("BEGIN") || t.isWord("CASE") || t.isWord("DECLARE");
}

bool startsBlock(const Tokens& tokens, size_t at) {
    return at < tokens.size() && (tokens[at].isWord("BEGIN") || tokens[at].isWord("DECLARE"));
}

// Index of the END that closes the block starting at `begin` (DECLARE ... BEGIN ... END counts once).
size_t blockEnd(const Tokens& tokens, size_t begin) {
    int depth = 0;
    // DECLARE opens the level, and the first later BEGIN is skipped. For DECLARE x NUMBER; BEGIN
    // NULL; END the depth is 1, stays 1 at BEGIN and returns to 0 at END. tokens[begin] is read,
    // so begin must lie within the tokens.
    bool declare = tokens[begin].isWord("DECLARE");
    for (size_t k = begin; k < tokens.size(); ++k) {
        if (tokens[k].isWord("BEGIN") && declare && k != begin) {
            declare = false; // the BEGIN of a DECLARE section does not open a second level
            continue;
        }
        if (opensBlock(tokens[k]))
            ++depth;
        else if (tokens[k].isWord("END") && --depth == 0)
            return k;
    }
    return tokens.size();
}

Tokens slice(const Tokens& tokens, size_t begin, size_t end) {
    return Tokens(tokens.begin() + static_cast<long>(begin), tokens.begin() + static_cast<long>(end));
}

std::vector<Tokens> splitStatements(const Tokens& tokens) {
    std::vector<Tokens> statements;
    size_t start = 0;
    size_t i = 0;
    auto flush = [&](size_t end) {
        if (end > start)
            statements.push_back(slice(tokens, start, end));
        start = end + 1;
    };
    while (i < tokens.size()) {
        // Only a '/' at the start of a statement is dropped; a '/' inside one, a division, stays.
        if (i == start && tokens[i].isOp("/")) { // SQL*Plus run line
            ++start;
            ++i;
            continue;
        }
        if (i == start && startsBlock(tokens, i)) {
            size_t end = blockEnd(tokens, i);
            // With no closing END, the rest of the text becomes one statement.
            if (end >= tokens.size()) {
                flush(tokens.size());
                break;
            }
            // A block keeps its closing ';'. start moves to the token after it rather than one
            // further, since that ';' is already consumed.
            ++end;
            if (end < tokens.size() && tokens[end].kind == TokenKind::Word)
                ++end; // END name
            if (end < tokens.size() && tokens[end].isOp(";"))
                ++end;
            statements.push_back(slice(tokens, start, end));
            start = i = end;
            continue;
        }
        if (tokens[i].isOp(";"))
            flush(i);
        ++i;
    }
    flush(tokens.size());
    return statements;
}

} // namespace est03::oracle_sql
