// Text helpers for names, keywords, parameter lines and typed codes. Case is ASCII case only: accented
// letters in UTF-8 compare and stay exactly as written (the text functions of the engine personality
// map the whole of Unicode; names never need it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace est03::base {

inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Blanks around a typed value or a line: space, tab, carriage return, line feed.
inline constexpr std::string_view kBlanks = " \t\r\n";

// `s` without the characters of `blanks` at either end.
std::string_view trimmed(std::string_view s, std::string_view blanks = kBlanks);

// The lines of a text separated by \n or \r\n, as a list of lines reads it: a line break ends a line,
// so "a\n" is one line and "a\n\n" two ({"a", ""}); "" has none.
std::vector<std::string> splitLines(std::string_view text);

} // namespace est03::base
