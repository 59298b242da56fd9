/*
 * Splits an Oracle SQL text into typed tokens in one left-to-right pass, joins tokens back into
 * text and finds matching brackets. Each branch of tokenize consumes either one token or one run
 * of whitespace or comment. The space flag records that such a run stood before the next token, so
 * joinTokens can put the blank back.
 */
#include "platform/oracle_sql/sql_tokens.h"
#include <cctype>

namespace est03::oracle_sql {

namespace {

bool isWordStart(unsigned char c) {
    // Bytes of 0x80 and above count as letters, so a multi-byte UTF-8 name stays one word.
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

} // namespace

bool Token::is(TokenKind k, std::string_view t) const {
    if (kind != k)
        return false;
    // Only words compare without case; every other kind must match exactly.
    return k == TokenKind::Word ? base::equalsIgnoreCase(text, t) : text == t;
}

Tokens tokenize(std::string_view sql) {
    Tokens tokens;
    // Capacity only: a guess of one token per four characters.
    tokens.reserve(sql.size() / 4 + 4);
    size_t i = 0;
    const size_t n = sql.size();
    bool space = false;
    auto push = [&](TokenKind kind, size_t from, size_t to) {
        tokens.push_back(Token{kind, std::string(sql.substr(from, to - from)), space});
        space = false;
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            space = true;
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // Stops at the newline without consuming it; the next pass takes it as whitespace.
            while (i < n && sql[i] != '\n')
                ++i;
            space = true;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const size_t close = sql.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw EngineError("unterminated comment in SQL text");
            i = close + 2;
            space = true;
        } else if (c == '\'') {
            size_t j = i + 1;
            for (;;) {
                if (j >= n)
                    throw EngineError("ORA-01756: quoted string not properly terminated");
                // A doubled quote is part of the literal, so 'it''s' is one String token of seven
                // characters, quotes included.
                if (sql[j] == '\'') {
                    if (j + 1 < n && sql[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            push(TokenKind::String, i, j + 1);
            i = j + 1;
        } else if (c == '"') {
            // The identifier ends at the first double quote after the opening one.
            const size_t close = sql.find('"', i + 1);
            if (close == std::string_view::npos)
                throw EngineError("ORA-01740: missing double quote in identifier");
            push(TokenKind::Quoted, i, close + 1);
            i = close + 1;
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            size_t j = i;
            while (j < n && std::isdigit(static_cast<unsigned char>(sql[j])))
                ++j;
            if (j < n && sql[j] == '.') {
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(sql[j])))
                    ++j;
            }
            // The exponent is taken only when a digit follows the e and its optional sign. 2.5E3
            // is one Number, but in 1e+ the Number is 1 and e starts a Word.
            if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                size_t k = j + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-'))
                    ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(sql[k]))) {
                    while (k < n && std::isdigit(static_cast<unsigned char>(sql[k])))
                        ++k;
                    j = k;
                }
            }
            push(TokenKind::Number, i, j);
            i = j;
        } else if (isWordStart(c)) {
            size_t j = i + 1;
            while (j < n && isWordChar(static_cast<unsigned char>(sql[j])))
                ++j;
            push(TokenKind::Word, i, j);
            i = j;
        } else if (c == ':' && i + 1 < n && isWordChar(static_cast<unsigned char>(sql[i + 1])) &&
                   !(i > 0 && sql[i - 1] == ':')) {
            // A bind is a ':' followed by a word character, so :1 and :name bind but := does not.
            // A colon right after another colon never starts a bind.
            size_t j = i + 1;
            while (j < n && isWordChar(static_cast<unsigned char>(sql[j])))
                ++j;
            push(TokenKind::Bind, i, j);
            i = j;
        } else {
            static constexpr std::string_view twoChar[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>", "::"};
            size_t len = 1;
            // An operator from the two-character table is taken whole, so := and || stay one Op.
            if (i + 1 < n)
                for (std::string_view op : twoChar)
                    if (sql.substr(i, 2) == op)
                        len = 2;
            push(TokenKind::Op, i, i + len);
            i += len;
        }
    }
    return tokens;
}

std::string joinTokens(const Tokens& tokens, size_t begin, size_t end) {
    std::string text;
    for (size_t i = begin; i < end && i < tokens.size(); ++i) {
        // A blank goes where the source had space, and also between two adjacent non-operators.
        // Two words with no recorded space between them therefore print as SELECT x, not SELECTx.
        if (i > begin &&
            (tokens[i].space || (tokens[i].kind != TokenKind::Op && tokens[i - 1].kind != TokenKind::Op)))
            text += ' ';
        text += tokens[i].text;
    }
    return text;
}

size_t matchingParen(const Tokens& tokens, size_t open) {
    int depth = 0;
    // Counts every '(' from open on, and the first ')' that brings the count back to zero closes
    // it. In ( a ( b ) ), starting at 0, that is index 5.
    for (size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].isOp("("))
            ++depth;
        else if (tokens[i].isOp(")") && --depth == 0)
            return i;
    }
    return tokens.size();
}

} // namespace est03::oracle_sql
