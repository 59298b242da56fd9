/*
 * Case mapping copies the text and maps each byte through the inline char versions, so bytes of
 * 0x80 and above, as in UTF-8 accents, pass unchanged.
 */
#include "platform/base/ascii_text.h"

namespace est03::base {

std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = lowerAscii(c);
    return r;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = upperAscii(c);
    return r;
}

// An empty or all-blank text gives an empty view; "  ab \n" gives "ab", a view into `s`.
std::string_view trimmed(std::string_view s, std::string_view blanks) {
    const std::size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string_view::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(blanks) - begin + 1);
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop stops once start reaches the end, so a final line break adds no empty line; a \r
    // inside a line is kept.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace est03::base
