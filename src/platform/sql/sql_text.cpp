// The named-parameter convention of statement texts: ":name" outside single quotes and outside
// double-quoted identifiers; "::" is a literal colon. Comments are not special: a switched-off optional
// block is a comment whose colons were doubled precisely so that it holds no parameters.
#include <string>
#include <vector>

#include "detail/driver.h"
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

namespace driver {

namespace {

// The length of a dollar-quote opening tag ($$ or $tag$) at `i`, or 0.
std::size_t dollarTag(const std::string& sql, std::size_t i) {
    std::size_t end = i + 1;
    while (end < sql.size() && isNameChar(sql[end]) && sql[end] != '$' && sql[end] != '#')
        ++end;
    if (end < sql.size() && sql[end] == '$' && (end == i + 1 || !(sql[i + 1] >= '0' && sql[i + 1] <= '9')))
        return end + 1 - i;
    return 0;
}

} // namespace

// An engine text keeps its parameters as ":name" (the personality translates around them); a server
// that numbers its parameters gets "$1", "$2" ... instead, one number per name (compared without regard
// to case). Quotes, dollar quotes and comments are skipped; "::" is the server's cast and stays.
std::string numberParameters(const std::string& sql, std::vector<std::string>& names,
                             const std::vector<bool>& asNull) {
    names.clear();
    std::string out;
    out.reserve(sql.size() + 8);
    std::size_t i = 0;
    auto copyUntil = [&](std::size_t end) {
        out.append(sql, i, end - i);
        i = end;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        const char after = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (c == '\'' || c == '"') {
            // An E'' string escapes its quote with a backslash; elsewhere a doubled quote closes and reopens.
            const bool backslashes = c == '\'' && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e');
            std::size_t end = i + 1;
            while (end < sql.size() && sql[end] != c) {
                if (backslashes && sql[end] == '\\')
                    ++end;
                ++end;
            }
            copyUntil(std::min(end + 1, sql.size()));
        } else if (c == '-' && after == '-') {
            const std::size_t end = sql.find('\n', i);
            copyUntil(end == std::string::npos ? sql.size() : end);
        } else if (c == '/' && after == '*') {
            int depth = 0; // the server's block comments nest
            std::size_t end = i;
            while (end < sql.size()) {
                if (sql.compare(end, 2, "/*") == 0) {
                    ++depth;
                    end += 2;
                } else if (sql.compare(end, 2, "*/") == 0) {
                    end += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++end;
                }
            }
            copyUntil(std::min(end, sql.size()));
        } else if (c == '$' && (i == 0 || !isNameChar(sql[i - 1])) && dollarTag(sql, i) > 0) {
            const std::string tag = sql.substr(i, dollarTag(sql, i));
            const std::size_t close = sql.find(tag, i + tag.size());
            copyUntil(close == std::string::npos ? sql.size() : close + tag.size());
        } else if (c == ':' && after == ':') {
            copyUntil(i + 2);
        } else if (c == ':' && isNameChar(after)) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            const std::string name = sql.substr(i + 1, end - i - 1);
            std::size_t number = 0;
            while (number < names.size() && !base::equalsIgnoreCase(names[number], name))
                ++number;
            if (number == names.size())
                names.push_back(name);
            if (number < asNull.size() && asNull[number]) {
                out += "NULL";
            } else {
                // The numbers go to the parameters that are not written as NULL, in their order.
                std::size_t nulls = 0;
                for (std::size_t k = 0; k < number && k < asNull.size(); ++k)
                    nulls += asNull[k] ? 1 : 0;
                out += '$';
                out += std::to_string(number - nulls + 1);
            }
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace driver

} // namespace est03::sql
