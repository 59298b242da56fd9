// Oracle's built-in functions as SQLite application-defined functions. They run per row over large
// scans, so they work on the argument bytes SQLite already holds and build results in a per-thread
// buffer that SQLite copies.
#include "platform/oracle_sqlite/calendar.h"
#include "platform/oracle_sqlite/connection_state.h"
#include "platform/oracle_sqlite/oracle_text.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <regex>
#include <unordered_map>

namespace est03::oracle_sqlite::detail {

namespace {

// Shared per thread by the builders that assemble results. resultText passes SQLITE_TRANSIENT, so
// SQLite copies the bytes before the next function call reuses the buffer.
thread_local std::string scratch;
// Holds the printed form of a FLOAT argument from textOf. There is one buffer per thread, so
// printing a second FLOAT overwrites the first view. Callers that need two such texts copy them
// first.
thread_local char numberText[64];

// The empty string is NULL in Oracle.
bool isNull(sqlite3_value* v) {
    // An empty TEXT counts as NULL, but an empty BLOB does not.
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// Only the storage class decides this: the text '12' is not numeric here, and numberOf parses it
// when it is needed.
bool isNumeric(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

void resultText(sqlite3_context* context, std::string_view text) {
    // An empty result becomes NULL under Oracle's empty-is-NULL rule. Any other result is copied
    // by SQLite.
    if (text.empty())
        return sqlite3_result_null(context);
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Integral results go back as integers, so that they print and compare as Oracle's numbers do.
void resultNumber(sqlite3_context* context, double value) {
    // Integral values below 9.0e15 fit a double exactly (2^53 is about 9.007e15), so the cast is
    // exact. For example, 3.0 comes back as integer 3, while 3.5, 1e16 and NaN (which fails the
    // equality) stay doubles.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(context, value);
}

// Reports Oracle's error for text that does not parse as a number. Callers return right after it,
// leaving this error as the statement's result.
void invalidNumber(sqlite3_context* context) {
    sqlite3_result_error(context, "ORA-01722: invalid number", -1);
}

// The decimal character of the session (NLS_NUMERIC_CHARACTERS), '.' until the session sets one.
char decimalCharOf(sqlite3_context* context) {
    // The user data is the state passed at registration, and it may be null. In that case the
    // decimal character stays '.'.
    const auto* state = static_cast<const ConnectionState*>(sqlite3_user_data(context));
    return state ? state->decimalChar : '.';
}

// The text of an argument as Oracle would convert it (numbers printed the Oracle way, with the
// session's decimal character). Valid until the next call for the same value or the next number
// conversion.
std::string_view textOf(sqlite3_context* context, sqlite3_value* v) {
    // A FLOAT is printed into the per-thread numberText, using the session's decimal character.
    // The returned view points there, not into the value.
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const int length = formatPlainNumber(sqlite3_value_double(v), numberText, decimalCharOf(context));
        return {numberText, static_cast<size_t>(length)};
    }
    // For other types, SQLite converts the value to UTF-8 text in place. sqlite3_value_bytes is
    // read after sqlite3_value_text so that it gives the length of that text. A null pointer
    // yields an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// A numeric argument (text converted as Oracle does); false after reporting ORA-01722.
bool numberOf(sqlite3_context* context, sqlite3_value* v, double& out) {
    // Values stored as numbers are used directly. Anything else goes through the Oracle text
    // conversion.
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    // Text is parsed with the session's decimal character. On failure the error is already set,
    // and false tells the caller to return without setting another result.
    const auto parsed = parseNumber(textOf(context, v), decimalCharOf(context));
    if (!parsed) {
        invalidNumber(context);
        return false;
    }
    out = *parsed;
    return true;
}

// ---- UTF-8 characters ---------------------------------------------------------------------------

bool isContinuation(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts the bytes that are not continuations, which is one per character; for example, 'né' is 3
// bytes and 2 characters. Each stray byte of invalid UTF-8 counts as one character.
size_t charCount(std::string_view s) {
    size_t count = 0;
    for (char c : s)
        count += !isContinuation(c);
    return count;
}

// Byte offset of the character with index `chars` (0-based); s.size() past the end.
size_t byteOffset(std::string_view s, size_t chars) {
    // Each step skips one lead byte and its continuations. The offset stops at s.size(), so counts
    // that run past the end clamp there; for example, 'né!' with chars 2 gives 3.
    size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && isContinuation(s[i]))
            ++i;
        --chars;
    }
    return i;
}

// Returns at least 1, which keeps the loops of pad and trim moving forward.
size_t charLengthAt(std::string_view s, size_t i) {
    size_t j = i + 1;
    while (j < s.size() && isContinuation(s[j]))
        ++j;
    return j - i;
}

// ---- DECODE, NVL, NVL2, GREATEST, LEAST, concatenation ---------------------------------------------

bool sameValue(sqlite3_context* context, sqlite3_value* a, sqlite3_value* b) {
    // Two NULLs (or empty texts) match each other, so DECODE can map NULL to a result; a NULL
    // never matches a non-NULL.
    const bool nullA = isNull(a), nullB = isNull(b);
    if (nullA || nullB)
        return nullA && nullB;
    const bool numA = isNumeric(a), numB = isNumeric(b);
    // Two stored numbers compare as doubles, so 1 matches 1.0.
    if (numA && numB)
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    // For a number and a text, the text is parsed; for example, 5 matches '5.0'. If the text does
    // not parse, both sides fall back to a text comparison, so 5 against 'x' compares '5' with
    // 'x'.
    if (numA || numB) {
        const auto parsed = parseNumber(textOf(context, numA ? b : a), decimalCharOf(context));
        if (parsed)
            return *parsed == sqlite3_value_double(numA ? a : b);
    }
    // At most one of the two is a FLOAT here, so the two views never share the conversion buffer.
    return textOf(context, a) == textOf(context, b);
}

// DECODE is registered for any argument count, so the minimum of three is checked here.
void fnDecode(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 3)
        return sqlite3_result_error(context, "ORA-00938: not enough arguments for function DECODE", -1);
    // Arguments from index 1 come in (search, result) pairs, and a single leftover is the default.
    // For DECODE(x,1,'a',2,'b','z') with 6 arguments, the loop stops at i = 5 and returns 'z';
    // with 5 arguments it stops at i = 5 = argc and returns NULL.
    int i = 1;
    for (; i + 1 < argc; i += 2)
        if (sameValue(context, argv[0], argv[i]))
            return sqlite3_result_value(context, argv[i + 1]);
    if (i < argc)
        return sqlite3_result_value(context, argv[i]);
    sqlite3_result_null(context);
}

// Returns the argument value itself, so its storage type is kept. An empty text counts as NULL, so
// NVL('', 'd') gives 'd'.
void fnNvl(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_value(context, isNull(argv[0]) ? argv[1] : argv[0]);
}

// NVL2 returns the second argument when the first is not NULL (or empty), and the third when it
// is.
void fnNvl2(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_value(context, isNull(argv[0]) ? argv[2] : argv[1]);
}

// Both GREATEST and LEAST are registered for any count, so zero arguments are rejected here. A
// single NULL argument makes the result NULL.
void extreme(sqlite3_context* context, int argc, sqlite3_value** argv, bool greatest) {
    if (argc == 0)
        return sqlite3_result_error(context, "ORA-00938: not enough arguments for function", -1);
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    // The storage type of the first argument decides the mode. If it is a number, every later
    // argument must convert, or ORA-01722 ends the call; for example, GREATEST(1,'x') fails.
    if (isNumeric(argv[0])) {
        double best = 0;
        if (!numberOf(context, argv[0], best))
            return;
        int bestIndex = 0;
        for (int i = 1; i < argc; ++i) {
            double v = 0;
            if (!numberOf(context, argv[i], v))
                return;
            // Only a strict improvement replaces the best, so a tie keeps the earliest argument.
            if (greatest ? v > best : v < best)
                best = v, bestIndex = i;
        }
        // A winner stored as a number is returned as it is, keeping its integer or float type. A
        // winning text such as '7' is returned as the parsed number.
        if (isNumeric(argv[bestIndex]))
            return sqlite3_result_value(context, argv[bestIndex]);
        return resultNumber(context, best);
    }
    // The best text is copied because the next textOf of a FLOAT argument may overwrite
    // numberText. The comparison is bytewise, so GREATEST('b','abc') gives 'b'.
    std::string best(textOf(context, argv[0]));
    for (int i = 1; i < argc; ++i) {
        const std::string_view v = textOf(context, argv[i]);
        if (greatest ? v > best : v < best)
            best = v;
    }
    resultText(context, best);
}

void fnGreatest(sqlite3_context* context, int argc, sqlite3_value** argv) {
    extreme(context, argc, argv, true);
}
void fnLeast(sqlite3_context* context, int argc, sqlite3_value** argv) {
    extreme(context, argc, argv, false);
}

// a || b || c: NULL operands count as empty text; the result is NULL only when it is empty.
void fnConcat(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // Only SQL NULLs are tested here, since an empty text adds nothing anyway. If every operand is
    // NULL or empty, the result is NULL.
    scratch.clear();
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            scratch += textOf(context, argv[i]);
    resultText(context, scratch);
}

// ---- numbers ----------------------------------------------------------------------------------------

void fnTrunc(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // A NULL value or a NULL second argument gives NULL.
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    // A lone INTEGER is already whole, so it is returned unchanged without a round trip through
    // double.
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(context, argv[0]);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    // A second argument that is text and does not parse as a number is a date format. The value is
    // then a day count cut by truncDate, and its exceptions become the SQL error.
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const std::string_view format = textOf(context, argv[1]);
        if (!parseNumber(format)) {
            try {
                return resultNumber(context, truncDate(value, format));
            } catch (const std::exception& e) {
                return sqlite3_result_error(context, e.what(), -1);
            }
        }
    }
    // Otherwise the second argument is a digit count, and the cast drops its fraction, so 1.9 acts
    // as 1.
    double digits = 0;
    if (argc > 1 && !numberOf(context, argv[1], digits))
        return;
    resultNumber(context, truncDecimal(value, static_cast<int>(digits)));
}

// Works like TRUNC, without the date form: NULLs give NULL, and a lone INTEGER is returned
// unchanged.
void fnRound(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(context, argv[0]);
    double value = 0, digits = 0;
    if (!numberOf(context, argv[0], value))
        return;
    if (argc > 1 && !numberOf(context, argv[1], digits))
        return;
    resultNumber(context, roundDecimal(value, static_cast<int>(digits)));
}

// Shares the NULL check, the number conversion and the integral result between single-argument
// math functions. For example, FLOOR(2.5) comes back as integer 2.
template <double (*F)(double)> void unaryNumber(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    resultNumber(context, F(value));
}

double absolute(double v) {
    return std::fabs(v);
}
double floorOf(double v) {
    return std::floor(v);
}
double ceilOf(double v) {
    return std::ceil(v);
}

// Returns 1, -1 or 0. NaN passes neither comparison, so it gives 0.
void fnSign(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    sqlite3_result_int(context, value > 0 ? 1 : (value < 0 ? -1 : 0));
}

void fnMod(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    // Two INTEGERs stay in 64-bit arithmetic so that large values keep every digit. A divisor of 0
    // gives the dividend, as Oracle does.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        if (b == 0)
            return sqlite3_result_int64(context, a);
        // A divisor of -1 always leaves remainder 0. Returning it directly keeps INT64_MIN % -1,
        // which overflows, from being evaluated.
        if (b == -1)
            return sqlite3_result_int64(context, 0);
        // C++ % takes the sign of the dividend, so MOD(-7, 3) gives -1; fmod below follows the
        // same rule.
        return sqlite3_result_int64(context, a % b);
    }
    double a = 0, b = 0;
    if (!numberOf(context, argv[0], a) || !numberOf(context, argv[1], b))
        return;
    resultNumber(context, b == 0 ? a : std::fmod(a, b));
}

void fnToNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // Values stored as numbers are already numbers and are returned unchanged; the format is
    // ignored.
    if (isNumeric(argv[0]))
        return sqlite3_result_value(context, argv[0]);
    std::string_view text = textOf(context, argv[0]);
    std::string withoutGroups;
    if (argc > 1 && !isNull(argv[1])) {
        // Group separators of the format are not part of the number: ',' stands for itself, G for the
        // session's group character.
        const std::string_view format = textOf(context, argv[1]);
        // A ',' in the format removes commas from the text unless the decimal character is ','. A
        // G removes the session's group character. For example, '1,234.5' with format '9,999.9'
        // and decimal '.' parses as 1234.5.
        const bool comma = format.find(',') != std::string_view::npos;
        const bool g = format.find_first_of("Gg") != std::string_view::npos;
        const char group = static_cast<const ConnectionState*>(sqlite3_user_data(context))->groupChar;
        if (comma || g) {
            for (char c : text)
                if (!((comma && c == ',' && decimalCharOf(context) != ',') || (g && c == group)))
                    withoutGroups += c;
            text = withoutGroups;
        }
    }
    // The stripped text is parsed with the session's decimal character, and the integral result
    // comes back as an integer.
    const auto parsed = parseNumber(text, decimalCharOf(context));
    if (!parsed)
        return invalidNumber(context);
    resultNumber(context, *parsed);
}

void fnToChar(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    // With one argument, text is returned as it is, and numbers are printed the way textOf prints
    // them.
    if (argc == 1) {
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
            return sqlite3_result_value(context, argv[0]);
        return resultText(context, textOf(context, argv[0]));
    }
    const std::string format(textOf(context, argv[1]));
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    try {
        // A number format prints with the session's decimal and group characters. Any other format
        // treats the value as a day count and prints it as a date. Exceptions from either path
        // become the SQL error.
        if (isNumberFormat(format)) {
            const char decimal = decimalCharOf(context);
            resultText(
                context,
                formatNumber(value, format, decimal,
                             static_cast<const ConnectionState*>(sqlite3_user_data(context))->groupChar));
        } else {
            resultText(context, formatDate(value, format));
        }
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void fnToDate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    // A number is taken to be a day count already and is returned unchanged.
    if (isNumeric(argv[0]))
        return sqlite3_result_value(context, argv[0]);
    const std::string text(textOf(context, argv[0]));
    // The default format applies unless an explicit second argument is given. Without one, the
    // NLS_DATE_FORMAT session value is used when it is stored as TEXT; other types of that value
    // are ignored.
    std::string format = "dd/mm/yyyy hh24:mi:ss";
    if (argc > 1)
        format = textOf(context, argv[1]);
    else if (const auto* state = static_cast<const ConnectionState*>(sqlite3_user_data(context))) {
        const auto it = state->session.find("NLS_DATE_FORMAT");
        if (it != state->session.end() && sqlite3_value_type(it->second) == SQLITE_TEXT)
            format = reinterpret_cast<const char*>(sqlite3_value_text(it->second));
    }
    try {
        resultNumber(context, parseDate(text, format));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void fnSysdate(sqlite3_context* context, int, sqlite3_value**) {
    // Returns a fractional day count. The table marks it non-deterministic, so SQLite does not
    // treat it as a constant.
    sqlite3_result_double(context, now());
}

void fnAddMonths(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    double date = 0, months = 0;
    if (!numberOf(context, argv[0], date) || !numberOf(context, argv[1], months))
        return;
    // The whole days give the civil date, and the fraction is the time of day, which is added back
    // at the end.
    const DateTime d = dateFromDayCount(date);
    const double time = date - std::floor(date);
    // Counts months since year 0, with the added months cut toward zero (1.9 adds 1). For example,
    // 2024-01 plus 1 gives 2024*12+1, which is February 2024.
    const long total = static_cast<long>(d.year) * 12 + (d.month - 1) + static_cast<long>(std::trunc(months));
    const int year = static_cast<int>(total / 12), month = static_cast<int>(total % 12) + 1;
    // A date on the last day of its month lands on the last day of the target month, so Jan 31
    // plus 1 gives Feb 29, 2024, and Apr 30 plus 1 gives May 31. Other days are capped at the
    // target month's length.
    const bool lastDay = d.day == daysInMonth(d.year, d.month);
    const int day = lastDay ? daysInMonth(year, month) : std::min(d.day, daysInMonth(year, month));
    resultNumber(context, static_cast<double>(daysFromCivil(year, month, day)) + time);
}

void fnLastDay(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double date = 0;
    if (!numberOf(context, argv[0], date))
        return;
    // Keeps the time of day and moves the date to its month's last day; for example, 2024-02-10
    // 12:00 gives 2024-02-29 12:00.
    const DateTime d = dateFromDayCount(date);
    const double time = date - std::floor(date);
    resultNumber(context,
                 static_cast<double>(daysFromCivil(d.year, d.month, daysInMonth(d.year, d.month))) + time);
}

// ---- text ----------------------------------------------------------------------------------------------

void fnLength(sqlite3_context* context, int, sqlite3_value** argv) {
    // Counts characters, not bytes, and an empty text gives NULL.
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(charCount(textOf(context, argv[0]))));
}

// Upper/lower case of ASCII and of the Latin-1 letters (two-byte UTF-8 sequences C3 80..C3 BE).
void changeCase(sqlite3_context* context, sqlite3_value* v, bool toUpper) {
    if (isNull(v))
        return sqlite3_result_null(context);
    // Works on a copy in scratch and changes bytes in place. Every mapping keeps the byte length.
    scratch.assign(textOf(context, v));
    for (size_t i = 0; i < scratch.size(); ++i) {
        auto c = static_cast<unsigned char>(scratch[i]);
        if (c < 0x80) {
            scratch[i] = static_cast<char>(toUpper ? std::toupper(c) : std::tolower(c));
        } else if (c == 0xC3 && i + 1 < scratch.size()) {
            auto& next = reinterpret_cast<unsigned char&>(scratch[++i]);
            if (toUpper && next >= 0xA0 && next <= 0xBE && next != 0xB7)
                next = static_cast<unsigned char>(next - 0x20);
            else if (!toUpper && next >= 0x80 && next <= 0x9E && next != 0x97)
                next = static_cast<unsigned char>(next + 0x20);
        }
    }
    resultText(context, scratch);
}

void fnUpper(sqlite3_context* context, int, sqlite3_value** argv) {
    changeCase(context, argv[0], true);
}
void fnLower(sqlite3_context* context, int, sqlite3_value** argv) {
    changeCase(context, argv[0], false);
}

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
    // Negative starts count from the end. For SUBSTR('héllo', -3, 2), chars is 5 and start is 3,
    // so from is byte 3, past 'h' and the two bytes of 'é', and the result is 'll'.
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
    // A length beyond the end clamps through byteOffset, so SUBSTR('abc', 2, 99) gives 'bc'.
    const size_t to = from + byteOffset(copy.substr(from), static_cast<size_t>(length));
    resultText(context, copy.substr(from, to - from));
}

void fnInstr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    // Both texts are copied, since two FLOAT arguments would share numberText.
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
    // Searches bytes forward from the byte offset of the start position. Resuming at at + 1 counts
    // overlapping matches, so INSTR('aaa', 'aa', 1, 2) gives 2.
    if (position > 0) {
        if (position > chars)
            return sqlite3_result_int(context, 0);
        size_t from = byteOffset(text, static_cast<size_t>(position - 1));
        while (found < occurrence && (at = text.find(search, from)) != std::string::npos) {
            ++found;
            from = at + 1;
        }
    } else {
        // Searches backward with rfind from the byte offset of startChar. For example,
        // INSTR('abcabc', 'bc', -1) has startChar 5, finds byte 4 and gives 5.
        const long long startChar = chars + position; // 0-based index of the last allowed start
        if (startChar < 0)
            return sqlite3_result_int(context, 0);
        size_t from = byteOffset(text, static_cast<size_t>(startChar));
        while (found < occurrence && (at = text.rfind(search, from)) != std::string::npos) {
            ++found;
            // A match at byte 0 cannot step further left, and at - 1 would wrap around. If more
            // occurrences were wanted, none exist.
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
    // The byte offset of the match becomes a 1-based character position.
    sqlite3_result_int64(context,
                         static_cast<sqlite3_int64>(charCount(std::string_view(text).substr(0, at)) + 1));
}

void pad(sqlite3_context* context, int argc, sqlite3_value** argv, bool left) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    // Per-thread copies: LPAD(9, 10, 0) converts two numbers, and the buffers keep their capacity.
    thread_local std::string text, padding;
    // Both are copied because the text and the padding may both be FLOAT views into numberText.
    text.assign(textOf(context, argv[0]));
    padding.assign(argc > 2 ? textOf(context, argv[2]) : std::string_view(" "));
    double widthValue = 0;
    if (!numberOf(context, argv[1], widthValue))
        return;
    const auto width = static_cast<long long>(std::trunc(widthValue));
    if (width <= 0)
        return sqlite3_result_null(context);
    const auto chars = static_cast<long long>(charCount(text));
    // A text as long as width or longer is cut to its first width characters, on either side.
    if (chars >= width)
        return resultText(context,
                          std::string_view(text).substr(0, byteOffset(text, static_cast<size_t>(width))));
    scratch.clear();
    if (!left)
        scratch += text;
    // The padding is cycled one character at a time. i is the byte index of the next padding
    // character and wraps to 0 at the end. For LPAD('7', 5, 'ab'), 4 characters are missing, so
    // the result is 'abab7'.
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

void fnLpad(sqlite3_context* context, int argc, sqlite3_value** argv) {
    pad(context, argc, argv, true);
}
void fnRpad(sqlite3_context* context, int argc, sqlite3_value** argv) {
    pad(context, argc, argv, false);
}

void trim(sqlite3_context* context, int argc, sqlite3_value** argv, bool leading, bool trailing) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    // These are copies per thread, because the set and the text could both be FLOAT views; the
    // buffers keep their capacity.
    thread_local std::string set, text;
    set.assign(argc > 1 ? textOf(context, argv[1]) : std::string_view(" "));
    text.assign(textOf(context, argv[0]));
    size_t from = 0, to = text.size();
    // A character belongs to the set when its whole byte sequence occurs in the set, so multibyte
    // characters are matched as units.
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
            // Steps back over continuation bytes to the lead byte of the last character, never
            // going below from. If everything is trimmed, the empty result becomes NULL.
            size_t start = to - 1;
            while (start > from && isContinuation(text[start]))
                --start;
            if (!inSet(start, to - start))
                break;
            to = start;
        }
    resultText(context, std::string_view(text).substr(from, to - from));
}

void fnTrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    trim(context, argc, argv, true, true);
}
void fnLtrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    trim(context, argc, argv, true, false);
}
void fnRtrim(sqlite3_context* context, int argc, sqlite3_value** argv) {
    trim(context, argc, argv, false, true);
}

void fnReplace(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // A NULL or empty search leaves the text unchanged.
    if (isNull(argv[1]))
        return resultText(context, textOf(context, argv[0]));
    thread_local std::string text, search, replacement;
    text.assign(textOf(context, argv[0]));
    search.assign(textOf(context, argv[1]));
    replacement.assign(argc > 2 && !isNull(argv[2]) ? textOf(context, argv[2]) : std::string_view());
    scratch.clear();
    size_t from = 0;
    // Replaces left to right without overlap; the search is non-empty here, so the loop always
    // advances. REPLACE('aaa', 'aa', 'b') gives 'ba', and REPLACE('ab', 'ab') gives NULL.
    for (size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        scratch.append(text, from, at - from);
        scratch += replacement;
    }
    scratch.append(text, from, std::string::npos);
    resultText(context, scratch);
}

void fnChr(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    // Encodes the truncated code as UTF-8 in 1, 2 or 3 bytes. For example, 233 (0xE9) gives C3 A9,
    // 'é'.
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

// ---- regular expressions ---------------------------------------------------------------------------

// Compiled patterns, kept per thread by pattern and flags. SQLite's auxiliary data would only keep them
// until the statement is reset, and routine bodies are reset after every call: compiling the same pattern
// for every row costs far more than the match itself.
const std::regex* patternOf(sqlite3_context* context, sqlite3_value** argv, int index,
                            std::string_view flags) {
    // The key is the flags, then '\n', then the pattern. The separator keeps flags '' with pattern
    // 'ix' ("\nix") apart from flags 'i' with pattern 'x' ("i\nx").
    const std::string_view pattern = textOf(context, argv[index]);
    // The map holds unique_ptrs, so a compiled regex keeps its address across rehashing. A
    // returned pointer stays valid until the cache is cleared.
    thread_local std::unordered_map<std::string, std::unique_ptr<std::regex>> compiled;
    std::string key;
    key.reserve(flags.size() + 1 + pattern.size());
    key.append(flags).push_back('\n');
    key.append(pattern);
    if (auto it = compiled.find(key); it != compiled.end())
        return it->second.get();
    // Only the flag 'i' changes the options; other flag letters are ignored.
    auto options = std::regex::ECMAScript;
    for (char f : flags)
        if (f == 'i')
            options |= std::regex::icase;
    std::unique_ptr<std::regex> regex;
    // A pattern that fails to compile reports ORA-12725 and returns nullptr. Callers then return,
    // leaving that error as the result.
    try {
        regex = std::make_unique<std::regex>(std::string(pattern), options);
    } catch (const std::regex_error&) {
        const std::string message = "ORA-12725: invalid regular expression: " + std::string(pattern);
        sqlite3_result_error(context, message.c_str(), -1);
        return nullptr;
    }
    // When 64 patterns are held, the whole cache is dropped before the new one goes in. Each
    // caller uses its pointer before calling patternOf again.
    constexpr size_t kMaximumPatterns = 64;  // statements use a handful; bound it against generated ones
    if (compiled.size() >= kMaximumPatterns)
        compiled.clear();
    return compiled.emplace(std::move(key), std::move(regex)).first->second.get();
}

void fnRegexpLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    // The flags are copied before patternOf reads the pattern, since both may be FLOAT texts in
    // numberText.
    const std::string flags =
        argc > 2 && !isNull(argv[2]) ? std::string(textOf(context, argv[2])) : std::string();
    const std::regex* regex = patternOf(context, argv, 1, flags);
    if (!regex)
        return;
    // The text is copied for the same reason. A match anywhere gives 1; an empty text has already
    // given NULL above.
    const std::string text(textOf(context, argv[0]));
    sqlite3_result_int(context, std::regex_search(text, *regex) ? 1 : 0);
}

void fnRegexpReplace(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // A NULL or empty pattern returns the text unchanged.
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
        // A backslash followed by a digit becomes $digit, and a literal $ is doubled so ECMAScript
        // keeps it; for example, '\1-$' becomes '$1-$$'. Without a replacement, the format stays
        // empty and matches are deleted.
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
    // By default the search starts at character 1 and replaces every match (occurrence 0).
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
    // Text before the position is copied unchanged, and only the rest is searched, so ^ anchors at
    // the start position.
    const size_t start = byteOffset(text, static_cast<size_t>(position - 1));
    scratch.assign(text, 0, start);
    const std::string rest = text.substr(start);
    if (occurrence == 0) {
        scratch += std::regex_replace(rest, *regex, format);
    } else {
        // Walks to the requested match and formats only that one. If there are fewer matches,
        // copied stays 0 and the whole rest follows unchanged. For example,
        // REGEXP_REPLACE('a1b2c3', '[0-9]', '#', 1, 2) gives 'a1b#c3'.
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

void fnRaiseApplicationError(sqlite3_context* context, int, sqlite3_value** argv) {
    // The code's absolute value, cut to an integer, is printed with at least five digits, so
    // -20001 gives "ORA-20001: ". A NULL message leaves only the prefix.
    double code = 0;
    if (!numberOf(context, argv[0], code))
        return;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "ORA-%05lld: ", static_cast<long long>(std::fabs(std::trunc(code))));
    const std::string message =
        prefix + std::string(isNull(argv[1]) ? std::string_view() : textOf(context, argv[1]));
    sqlite3_result_error(context, message.c_str(), -1);
}

// One row of the registration table. A negative minArgs registers the function once for any count;
// otherwise it is registered once for each count from minArgs to maxArgs.
struct FunctionSpec {
    const char* name;
    int minArgs, maxArgs; // maxArgs -1: any number
    void (*run)(sqlite3_context*, int, sqlite3_value**);
    // When true, the function is registered as SQLITE_DETERMINISTIC, which tells SQLite that equal
    // arguments give equal results.
    bool deterministic;
};

// The names are the SQL names. ORA_CONCAT and ORA_SYSDATE are names that translated SQL calls.
// Only ORA_SYSDATE and RAISE_APPLICATION_ERROR are registered as non-deterministic.
constexpr FunctionSpec functions[] = {
    {"DECODE", -1, -1, fnDecode, true},
    {"NVL", 2, 2, fnNvl, true},
    {"NVL2", 3, 3, fnNvl2, true},
    {"GREATEST", -1, -1, fnGreatest, true},
    {"LEAST", -1, -1, fnLeast, true},
    {"ORA_CONCAT", -1, -1, fnConcat, true},
    {"TRUNC", 1, 2, fnTrunc, true},
    {"ROUND", 1, 2, fnRound, true},
    {"ABS", 1, 1, unaryNumber<absolute>, true},
    {"FLOOR", 1, 1, unaryNumber<floorOf>, true},
    {"CEIL", 1, 1, unaryNumber<ceilOf>, true},
    {"SIGN", 1, 1, fnSign, true},
    {"MOD", 2, 2, fnMod, true},
    {"TO_NUMBER", 1, 2, fnToNumber, true},
    {"TO_CHAR", 1, 2, fnToChar, true},
    {"TO_DATE", 1, 2, fnToDate, true},
    {"ORA_SYSDATE", 0, 0, fnSysdate, false},
    {"ADD_MONTHS", 2, 2, fnAddMonths, true},
    {"LAST_DAY", 1, 1, fnLastDay, true},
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
    {"REGEXP_LIKE", 2, 3, fnRegexpLike, true},
    {"REGEXP_REPLACE", 2, 6, fnRegexpReplace, true},
    {"RAISE_APPLICATION_ERROR", 2, 2, fnRaiseApplicationError, false},
};

} // namespace

// state becomes the user data of every function, where decimalCharOf, TO_NUMBER, TO_CHAR and
// TO_DATE read it. No destructor is passed, so the caller keeps it alive for as long as the
// connection runs these functions.
void registerOracleFunctions(sqlite3* db, ConnectionState* state) {
    for (const FunctionSpec& f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (f.minArgs < 0) {
            sqlite3_create_function_v2(db, f.name, -1, flags, state, f.run, nullptr, nullptr, nullptr);
            continue;
        }
        // A failed registration for a fixed count throws EngineError with SQLite's message, and
        // the remaining functions are not registered.
        for (int n = f.minArgs; n <= f.maxArgs; ++n)
            if (sqlite3_create_function_v2(db, f.name, n, flags, state, f.run, nullptr, nullptr, nullptr) !=
                SQLITE_OK)
                throw EngineError(sqlite3_errmsg(db));
    }
}

} // namespace est03::oracle_sqlite::detail
