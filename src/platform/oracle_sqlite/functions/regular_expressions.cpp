// Oracle's regular-expression functions, on the standard library's ECMAScript engine.
#include "detail/functions/function_support.h"
#include "platform/base/lru_cache.h"

#include <cctype>
#include <regex>

namespace est03::oracle_sqlite::detail {

namespace {

// Compiled patterns, kept per thread by flags and pattern, the least recently used going first.
// SQLite's auxiliary data would only keep them until the statement is reset, and routine bodies are
// reset after every call: compiling the same pattern for every row costs far more than the match itself.
// Statements use a handful; the bound holds against generated ones.
const std::regex* patternOf(sqlite3_context* context, sqlite3_value** argv, int index,
                            std::string_view flags) {
    constexpr std::size_t kMaximumPatterns = 64;
    thread_local base::LruCache<std::regex> compiled(kMaximumPatterns);
    thread_local std::string key;
    const std::string_view pattern = textOf(context, argv[index]);
    key.assign(flags).push_back('\n');
    key.append(pattern);
    if (const std::regex* regex = compiled.find(key))
        return regex;
    auto options = std::regex::ECMAScript;
    for (char f : flags)
        if (f == 'i')
            options |= std::regex::icase;
    try {
        return &compiled.put(key, std::regex(std::string(pattern), options));
    } catch (const std::regex_error&) {
        const std::string message = "ORA-12725: invalid regular expression: " + std::string(pattern);
        sqlite3_result_error(context, message.c_str(), -1);
        return nullptr;
    }
}

// REGEXP_LIKE(text, pattern [, flags]) -> 1 when pattern matches somewhere in text, else 0; flag 'i'
// ignores case.
void fnRegexpLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    const std::string flags =
        argc > 2 && !isNull(argv[2]) ? std::string(textOf(context, argv[2])) : std::string();
    const std::regex* regex = patternOf(context, argv, 1, flags);
    if (!regex)
        return;
    const std::string text(textOf(context, argv[0]));
    sqlite3_result_int(context, std::regex_search(text, *regex) ? 1 : 0);
}

// REGEXP_REPLACE(text, pattern [, replacement [, position [, occurrence [, flags]]]]) -> text with the
// matches from position replaced (all for occurrence 0, else the occurrence-th); \1..\9 in replacement
// stand for the groups.
void fnRegexpReplace(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    if (isNull(argv[1]))
        return sqlite3_result_value(context, argv[0]);
    const std::string flags =
        argc > 5 && !isNull(argv[5]) ? std::string(textOf(context, argv[5])) : std::string();
    const std::regex* regex = patternOf(context, argv, 1, flags);
    if (!regex)
        return;
    // Oracle writes back-references as \1; ECMAScript as $1.
    std::string format;
    if (argc > 2 && !isNull(argv[2])) {
        const std::string_view replacement = textOf(context, argv[2]);
        for (size_t i = 0; i < replacement.size(); ++i) {
            if (replacement[i] == '\\' && i + 1 < replacement.size() &&
                std::isdigit(static_cast<unsigned char>(replacement[i + 1]))) {
                format += '$';
                format += replacement[++i];
            } else if (replacement[i] == '$') {
                format += "$$";
            } else {
                format += replacement[i];
            }
        }
    }
    double positionValue = 1, occurrenceValue = 0;
    if (argc > 3 && !isNull(argv[3]) && !numberOf(context, argv[3], positionValue))
        return;
    if (argc > 4 && !isNull(argv[4]) && !numberOf(context, argv[4], occurrenceValue))
        return;
    const std::string text(textOf(context, argv[0]));
    const auto position = static_cast<long long>(std::trunc(positionValue));
    const auto occurrence = static_cast<long long>(std::trunc(occurrenceValue));
    if (position < 1 || occurrence < 0)
        return sqlite3_result_error(context, "ORA-01428: argument is out of range", -1);
    const size_t start = byteOffset(text, static_cast<size_t>(position - 1));
    scratch.assign(text, 0, start);
    const std::string rest = text.substr(start);
    if (occurrence == 0) {
        scratch += std::regex_replace(rest, *regex, format);
    } else {
        long long seen = 0;
        size_t copied = 0;
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), *regex); it != std::sregex_iterator();
             ++it) {
            if (++seen != occurrence)
                continue;
            const auto& match = *it;
            scratch.append(rest, 0, static_cast<size_t>(match.position()));
            scratch += match.format(format);
            copied = static_cast<size_t>(match.position() + match.length());
            break;
        }
        scratch.append(rest, copied, std::string::npos);
    }
    resultText(context, scratch);
}

constexpr FunctionSpec functions[] = {
    {"REGEXP_LIKE", 2, 3, fnRegexpLike, true},
    {"REGEXP_REPLACE", 2, 6, fnRegexpReplace, true},
};

} // namespace

std::span<const FunctionSpec> regularExpressionFunctions() {
    return functions;
}

} // namespace est03::oracle_sqlite::detail
