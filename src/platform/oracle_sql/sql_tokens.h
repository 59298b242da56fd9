// Tokens of an Oracle SQL text, as the statement rewriter sees them.
#pragma once

#include "platform/base/ascii_text.h"
#include "platform/oracle_sql/engine_error.h"

#include <string>
#include <string_view>
#include <vector>

namespace est03::oracle_sql {

enum class TokenKind {
    Word,   // identifier or keyword, unquoted
    Quoted, // "quoted identifier", text kept with its quotes
    String, // 'literal', text kept with its quotes
    Number,
    Bind, // :name or :1, text kept with the colon
    Op,   // operator or punctuation: ( ) , ; . || <= >= <> != := and single characters
};

struct Token {
    TokenKind kind;
    std::string text;
    bool space = false; // whitespace or a comment stood before it

    bool is(TokenKind k, std::string_view t) const; // kind matches and text matches (Words without case)
    bool isWord(std::string_view upperText) const { return is(TokenKind::Word, upperText); }
    bool isOp(std::string_view t) const { return kind == TokenKind::Op && text == t; }
};

using Tokens = std::vector<Token>;

// Splits a text into tokens; comments are dropped (they count as space). Throws EngineError for an
// unterminated literal, quoted identifier or comment.
Tokens tokenize(std::string_view sql);

// Joins tokens back into text, keeping a blank where the source had space.
std::string joinTokens(const Tokens& tokens, size_t begin, size_t end);
inline std::string joinTokens(const Tokens& tokens) {
    return joinTokens(tokens, 0, tokens.size());
}

// Index of the token that closes the bracket opened at `open`, or tokens.size() when unbalanced.
size_t matchingParen(const Tokens& tokens, size_t open);

} // namespace est03::oracle_sql
