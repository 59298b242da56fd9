// The named-parameter convention of statement texts: ":name" outside single quotes and outside
// double-quoted identifiers; "::" is a literal colon. Comments are not special: a switched-off optional
// block is a comment whose colons were doubled precisely so that it holds no parameters.
#include <string>
#include <vector>

#include "platform/base/ascii_text.h"
#include "platform/sql/query.h"

namespace est03::sql {

namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#';
}

// Walks the text once; calls onParam(name) for every parameter and onText(piece) for what the engine
// should receive.
template <typename OnParam, typename OnText>
void scan(const std::string& sql, OnParam onParam, OnText onText) {
    char quote = 0;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0; // a doubled quote closes and reopens: same state afterwards
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c != ':')
            continue;
        if (i + 1 < sql.size() && sql[i + 1] == ':') {
            onText(std::string_view(sql).substr(copied, i + 1 - copied)); // keep one colon
            copied = i + 2;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < sql.size() && isNameChar(sql[end]))
            ++end;
        if (end > i + 1) {
            onParam(sql.substr(i + 1, end - i - 1));
            i = end - 1;
        }
    }
    onText(std::string_view(sql).substr(copied));
}

} // namespace

std::vector<std::string> parameterNames(const std::string& sql) {
    std::vector<std::string> names;
    scan(
        sql,
        [&](std::string name) {
            for (const auto& known : names)
                if (base::equalsIgnoreCase(known, name))
                    return;
            names.push_back(std::move(name));
        },
        [](std::string_view) {});
    return names;
}

std::string engineText(const std::string& sql) {
    std::string out;
    out.reserve(sql.size());
    scan(
        sql, [](const std::string&) {}, [&](std::string_view piece) { out.append(piece); });
    return out;
}

} // namespace est03::sql
