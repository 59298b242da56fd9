// Oracle's text functions. Positions and lengths count characters of the UTF-8 text, not bytes; the
// empty text is NULL, in the arguments and in the result.
#include "detail/functions/function_support.h"
#include "platform/base/ascii_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace est03::oracle_sqlite::detail {

namespace {

// a || b || c -> the texts joined, NULL operands counting as ''; NULL only when the result is empty.
// The translator writes a || b || c as ORA_CONCAT(a, b, c).
void fnConcat(sqlite3_context* context, int argc, sqlite3_value** argv) {
    scratch.clear();
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            scratch += textOf(context, argv[i]);
    resultText(context, scratch);
}

// LENGTH(text) -> the number of characters (not bytes); NULL for NULL or ''.
void fnLength(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(charCount(textOf(context, argv[0]))));
}

// Every letter of the text in the other case, one code point for one as Oracle's UPPER and LOWER do (so
// 'ß' stays 'ß'), over the whole of Unicode; ASCII takes the short way. Bytes that are no UTF-8 stay.
void changeCase(sqlite3_context* context, sqlite3_value* v, bool toUpper) {
    if (isNull(v))
        return sqlite3_result_null(context);
    const std::string_view text = textOf(context, v);
    scratch.clear();
    scratch.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            scratch += toUpper ? base::upperAscii(text[static_cast<size_t>(i)])
                               : base::lowerAscii(text[static_cast<size_t>(i)]);
            ++i;
            continue;
        }
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            scratch.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
            continue;
        }
        const UChar32 mapped = toUpper ? u_toupper(c) : u_tolower(c);
        uint8_t encoded[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(encoded, n, mapped);
        scratch.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(n));
    }
    resultText(context, scratch);
}

// UPPER(text) -> text with every letter in upper case.
void fnUpper(sqlite3_context* context, int, sqlite3_value** argv) {
    changeCase(context, argv[0], true);
}
// LOWER(text) -> text with every letter in lower case.
void fnLower(sqlite3_context* context, int, sqlite3_value** argv) {
    changeCase(context, argv[0], false);
}

// SUBSTR(text, start [, length]) -> length characters from start (1-based; 0 counts as 1; negative
// counts from the end); NULL past the end or for length < 1.
void fnSubstr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    // numberOf never touches the conversion buffer that a FLOAT text may live in.
    const std::string_view copy = textOf(context, argv[0]);
    double startValue = 0, lengthValue = 0;
    if (!numberOf(context, argv[1], startValue))
        return;
    if (argc > 2 && !numberOf(context, argv[2], lengthValue))
        return;
    const auto chars = static_cast<long long>(charCount(copy));
    long long start = static_cast<long long>(std::trunc(startValue));
    if (start == 0)
        start = 1;
    if (start < 0)
        start = chars + start + 1;
    if (start < 1 || start > chars)
        return sqlite3_result_null(context);
    long long length = argc > 2 ? static_cast<long long>(std::trunc(lengthValue)) : chars;
    if (length < 1)
        return sqlite3_result_null(context);
    const size_t from = byteOffset(copy, static_cast<size_t>(start - 1));
    const size_t to = from + byteOffset(copy.substr(from), static_cast<size_t>(length));
    resultText(context, copy.substr(from, to - from));
}

// INSTR(text, search [, position [, occurrence]]) -> the 1-based character position of the occurrence-th
// search from position (negative: backwards from the end), 0 when not found.
void fnInstr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    const std::string text(textOf(context, argv[0]));
    const std::string search(textOf(context, argv[1]));
    double positionValue = 1, occurrenceValue = 1;
    if (argc > 2 && !numberOf(context, argv[2], positionValue))
        return;
    if (argc > 3 && !numberOf(context, argv[3], occurrenceValue))
        return;
    const auto position = static_cast<long long>(std::trunc(positionValue));
    const auto occurrence = static_cast<long long>(std::trunc(occurrenceValue));
    if (position == 0 || occurrence < 1)
        return sqlite3_result_error(context, "ORA-01428: argument is out of range", -1);
    const auto chars = static_cast<long long>(charCount(text));
    long long found = 0;
    size_t at = std::string::npos;
    if (position > 0) {
        if (position > chars)
            return sqlite3_result_int(context, 0);
        size_t from = byteOffset(text, static_cast<size_t>(position - 1));
        while (found < occurrence && (at = text.find(search, from)) != std::string::npos) {
            ++found;
            from = at + 1;
        }
    } else {
        const long long startChar = chars + position; // 0-based index of the last allowed start
        if (startChar < 0)
            return sqlite3_result_int(context, 0);
        size_t from = byteOffset(text, static_cast<size_t>(startChar));
        while (found < occurrence && (at = text.rfind(search, from)) != std::string::npos) {
            ++found;
            if (at == 0) {
                if (found < occurrence)
                    at = std::string::npos;
                break;
            }
            from = at - 1;
        }
    }
    if (found < occurrence || at == std::string::npos)
        return sqlite3_result_int(context, 0);
    sqlite3_result_int64(context,
                         static_cast<sqlite3_int64>(charCount(std::string_view(text).substr(0, at)) + 1));
}

// The text cut to width characters, or filled up to it with the padding repeated, on the left or right.
void pad(sqlite3_context* context, int argc, sqlite3_value** argv, bool left) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    // Per-thread copies: LPAD(9, 10, 0) converts two numbers, and the buffers keep their capacity.
    thread_local std::string text, padding;
    text.assign(textOf(context, argv[0]));
    padding.assign(argc > 2 ? textOf(context, argv[2]) : std::string_view(" "));
    double widthValue = 0;
    if (!numberOf(context, argv[1], widthValue))
        return;
    const auto width = static_cast<long long>(std::trunc(widthValue));
    if (width <= 0)
        return sqlite3_result_null(context);
    const auto chars = static_cast<long long>(charCount(text));
    if (chars >= width)
        return resultText(context,
                          std::string_view(text).substr(0, byteOffset(text, static_cast<size_t>(width))));
    scratch.clear();
    if (!left)
        scratch += text;
    for (long long missing = width - chars, i = 0; missing > 0; --missing) {
        const size_t at = static_cast<size_t>(i);
        const size_t n = charLengthAt(padding, at);
        scratch.append(padding, at, n);
        i = static_cast<long long>(at + n >= padding.size() ? 0 : at + n);
    }
    if (left)
        scratch += text;
    resultText(context, scratch);
}

// LPAD(text, width [, padding]) -> text filled on the left with padding (' ') to width characters, or cut.
void fnLpad(sqlite3_context* context, int argc, sqlite3_value** argv) {
    pad(context, argc, argv, true);
}
// RPAD(text, width [, padding]) -> text filled on the right with padding (' ') to width characters, or cut.
void fnRpad(sqlite3_context* context, int argc, sqlite3_value** argv) {
    pad(context, argc, argv, false);
}

// Strips the characters of `set` (one or more; ' ' by default) from the chosen ends.
void trim(sqlite3_context* context, int argc, sqlite3_value** argv, bool leading, bool trailing) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    thread_local std::string set, text;
    set.assign(argc > 1 ? textOf(context, argv[1]) : std::string_view(" "));
    text.assign(textOf(context, argv[0]));
    size_t from = 0, to = text.size();
    auto inSet = [&](size_t at, size_t length) {
        return set.find(text.substr(at, length)) != std::string::npos;
    };
    if (leading)
        while (from < to) {
            const size_t n = charLengthAt(text, from);
            if (!inSet(from, n))
                break;
            from += n;
        }
    if (trailing)
        while (to > from) {
            size_t start = to - 1;
            while (start > from && isContinuation(text[start]))
                --start;
            if (!inSet(start, to - start))
                break;
            to = start;
        }
    resultText(context, std::string_view(text).substr(from, to - from));
}

// TRIM(text) -> text without blanks at either end; NULL when nothing is left.
void fnTrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    trim(context, argc, argv, true, true);
}
// LTRIM(text [, set]) -> text without the leading characters found in set (' ').
void fnLtrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    trim(context, argc, argv, true, false);
}
// RTRIM(text [, set]) -> text without the trailing characters found in set (' ').
void fnRtrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    trim(context, argc, argv, false, true);
}

// REPLACE(text, search [, replacement]) -> text with every search replaced (removed without replacement).
void fnReplace(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    if (isNull(argv[1]))
        return resultText(context, textOf(context, argv[0]));
    thread_local std::string text, search, replacement;
    text.assign(textOf(context, argv[0]));
    search.assign(textOf(context, argv[1]));
    replacement.assign(argc > 2 && !isNull(argv[2]) ? textOf(context, argv[2]) : std::string_view());
    scratch.clear();
    size_t from = 0;
    for (size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        scratch.append(text, from, at - from);
        scratch += replacement;
    }
    scratch.append(text, from, std::string::npos);
    resultText(context, scratch);
}

// CHR(n) -> the character of code point n, as UTF-8 (ORA-01428 beyond U+FFFF).
void fnChr(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    const auto code = static_cast<unsigned long>(std::trunc(value));
    char out[4];
    int n = 0;
    if (code < 0x80)
        out[n++] = static_cast<char>(code);
    else if (code < 0x800) {
        out[n++] = static_cast<char>(0xC0 | (code >> 6));
        out[n++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out[n++] = static_cast<char>(0xE0 | (code >> 12));
        out[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[n++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        return sqlite3_result_error(context, "ORA-01428: argument is out of range", -1);
    }
    sqlite3_result_text(context, out, n, SQLITE_TRANSIENT);
}

constexpr FunctionSpec functions[] = {
    {"ORA_CONCAT", -1, -1, fnConcat, true},
    {"LENGTH", 1, 1, fnLength, true},
    {"UPPER", 1, 1, fnUpper, true},
    {"LOWER", 1, 1, fnLower, true},
    {"SUBSTR", 2, 3, fnSubstr, true},
    {"INSTR", 2, 4, fnInstr, true},
    {"LPAD", 2, 3, fnLpad, true},
    {"RPAD", 2, 3, fnRpad, true},
    {"TRIM", 1, 2, fnTrim, true},
    {"LTRIM", 1, 2, fnLtrim, true},
    {"RTRIM", 1, 2, fnRtrim, true},
    {"REPLACE", 2, 3, fnReplace, true},
    {"CHR", 1, 1, fnChr, true},
};

} // namespace

std::span<const FunctionSpec> textFunctions() {
    return functions;
}

} // namespace est03::oracle_sqlite::detail
