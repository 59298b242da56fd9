// What every Oracle built-in does with its arguments and its result: '' is NULL, numbers read from text
// the Oracle way, text read from numbers the Oracle way, integral results returned as integers. The
// functions run per row over large scans, so these stay inline, work on the bytes SQLite already holds
// and build results in a per-thread buffer that SQLite copies.
#pragma once

#include "detail/connection_state.h"
#include "detail/oracle_text.h"

#include <sqlite3.h>

#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace est03::oracle_sqlite::detail {

// One built-in as it is registered on a connection; minArgs -1: any number of arguments.
struct FunctionSpec {
    const char* name;
    int minArgs, maxArgs;
    void (*run)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

// Registers the built-ins of every family on a connection, with `state` as their user data.
void registerOracleFunctions(sqlite3* db, ConnectionState* state);

// The built-ins, one family per file.
std::span<const FunctionSpec> comparisonFunctions();
std::span<const FunctionSpec> numberFunctions();
std::span<const FunctionSpec> dateFunctions();
std::span<const FunctionSpec> textFunctions();
std::span<const FunctionSpec> conversionFunctions();
std::span<const FunctionSpec> regularExpressionFunctions();
std::span<const FunctionSpec> sessionFunctions();

// The session values, the user and the connection state's lifetime ride on these three; install()
// registers them with the state as user data.
void sessionGet(sqlite3_context* context, int argc, sqlite3_value** argv);
void sessionSet(sqlite3_context* context, int argc, sqlite3_value** argv);
void sessionUser(sqlite3_context* context, int argc, sqlite3_value** argv);

// The result under construction; SQLite copies it (SQLITE_TRANSIENT) before the next call.
inline thread_local std::string scratch;
// Where a FLOAT argument's text is written by textOf().
inline thread_local char numberText[64];

// The empty string is NULL in Oracle.
inline bool isNull(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

inline bool isNumeric(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

inline void resultText(sqlite3_context* context, std::string_view text) {
    if (text.empty())
        return sqlite3_result_null(context);
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Integral results go back as integers, so that they print and compare as Oracle's numbers do.
inline void resultNumber(sqlite3_context* context, double value) {
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(context, value);
}

inline void invalidNumber(sqlite3_context* context) {
    sqlite3_result_error(context, "ORA-01722: invalid number", -1);
}

inline const ConnectionState* connectionStateOf(sqlite3_context* context) {
    return static_cast<const ConnectionState*>(sqlite3_user_data(context));
}

// The decimal character of the session (NLS_NUMERIC_CHARACTERS), '.' until the session sets one.
inline char decimalCharOf(sqlite3_context* context) {
    const ConnectionState* state = connectionStateOf(context);
    return state ? state->decimalChar : '.';
}

// The text of an argument as Oracle would convert it (numbers printed the Oracle way, with the
// session's decimal character). Valid until the next call for the same value or the next number
// conversion.
inline std::string_view textOf(sqlite3_context* context, sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const int length = formatPlainNumber(sqlite3_value_double(v), numberText, decimalCharOf(context));
        return {numberText, static_cast<size_t>(length)};
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// A numeric argument (text converted as Oracle does); false after reporting ORA-01722.
inline bool numberOf(sqlite3_context* context, sqlite3_value* v, double& out) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    const auto parsed = parseNumber(textOf(context, v), decimalCharOf(context));
    if (!parsed) {
        invalidNumber(context);
        return false;
    }
    out = *parsed;
    return true;
}

// ---- UTF-8 characters: Oracle counts positions and lengths in characters, SQLite hands us bytes -----

inline bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

inline size_t charCount(std::string_view s) {
    size_t count = 0;
    for (char c : s)
        count += !isContinuation(c);
    return count;
}

// Byte offset of the character with index `chars` (0-based); s.size() past the end.
inline size_t byteOffset(std::string_view s, size_t chars) {
    size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && isContinuation(s[i]))
            ++i;
        --chars;
    }
    return i;
}

inline size_t charLengthAt(std::string_view s, size_t i) {
    size_t j = i + 1;
    while (j < s.size() && isContinuation(s[j]))
        ++j;
    return j - i;
}

} // namespace est03::oracle_sqlite::detail
