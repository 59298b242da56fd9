/*
 * Switches named optional blocks of SQL text between their active and commented-out forms.
 * SubstituiTexto does literal left-to-right replacement. alternaBlocosTexto uses it to rewrite
 * each block's two markers and its colons, one block at a time. AlternaBlocos applies that to a
 * query's text.
 */
#include "data/block_switch.h"

#include <stdexcept>

#include "platform/sql/query.h"

namespace est03::data {

std::string SubstituiTexto(const std::string& text, const std::string& searched,
                           const std::string& replacement) {
    // Without this guard find would match the empty string at the same position each time, and the
    // loop would never advance.
    if (searched.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    // Replacing "ab" by "x" in "abcab": matches at 0 and 3 append "x", "c", "x", then an empty
    // tail, giving "xcx".
    for (std::size_t at = text.find(searched); at != std::string::npos; at = text.find(searched, from)) {
        result.append(text, from, at - from);
        result += replacement;
        from = at + searched.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string alternaBlocosTexto(std::string text, const std::vector<std::string>& names, bool on) {
    for (const auto& name : names) {
        const std::string onStart = "/*" + name + "(I)*/";
        const std::string onEnd = "/*" + name + "(F)*/";
        const std::string offStart = "/*" + name + "(R)";
        const std::string offEnd = name + "(R)*/";
        const std::string& start = on ? offStart : onStart;
        const std::string& end = on ? offEnd : onEnd;
        const std::string& newStart = on ? onStart : offStart;
        const std::string& newEnd = on ? onEnd : offEnd;
        const std::string colons = on ? "::" : ":";
        const std::string newColons = on ? ":" : "::";

        // Each round converts the first remaining block of this name, so the start markers in the text
        // run out; an end marker ahead of the start would leave the same block unconverted for ever.
        for (;;) {
            const std::size_t s = text.find(start);
            const std::size_t e = text.find(end);
            if (s == std::string::npos || e == std::string::npos)
                break;
            if (e < s)
                throw std::invalid_argument("Optional block '" + name +
                                            "': its end marker comes before its start marker");
            const std::size_t blockEnd = e + end.size();
            std::string block = text.substr(s, blockEnd - s);
            block = SubstituiTexto(block, start, newStart);
            block = SubstituiTexto(block, end, newEnd);
            block = SubstituiTexto(block, colons, newColons);
            text.replace(s, blockEnd - s, block);
        }
    }
    return text;
}

void AlternaBlocos(sql::Query& query, const std::vector<std::string>& names, bool on) {
    query.setSql(alternaBlocosTexto(query.sql(), names, on));
}

} // namespace est03::data
