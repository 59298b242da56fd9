/*
 * Converts numbers and dates between doubles and Oracle-style text: plain number printing, number
 * parsing that accepts either decimal separator, decimal rounding and truncation, TO_CHAR number
 * format models, date format models for printing and reading day counts, and truncation of a day
 * count to a unit. Number text goes through to_chars and from_chars, so the process locale never
 * changes a separator. formatDate and parseDate read the same format elements through
 * nextDateToken. Errors are thrown as EngineError carrying Oracle's ORA- message, and parseDate
 * reads the engine clock, which tests can pin, when the text gives no year.
 */
#include "detail/oracle_text.h"

#include "platform/base/ascii_text.h"
#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace est03::oracle_sqlite::detail {

namespace {

// Only `text` is upper-cased, so `prefix` must already be upper case; `at` must not exceed
// text.size().
bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (base::upperAscii(text[at + i]) != prefix[i])
            return false;
    return true;
}

// The table is exact for 0 to 15 digits; other counts, including negative ones such as ROUND(x,
// -2), use std::pow.
double power10(int digits) {
    static constexpr double table[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits >= 0 && digits < 16)
        return table[digits];
    return std::pow(10.0, digits);
}

// A few units in the last place toward larger magnitude: 2.675 * 100 = 267.49999999999997 becomes
// 267.50000000000006, as the decimal value it stands for.
double nudge(double scaled) {
    // The factor moves a negative value toward larger magnitude too, so -2.675 rounds to -2.68 as
    // 2.675 rounds to 2.68.
    return scaled * (1.0 + 4 * DBL_EPSILON);
}

} // namespace

int formatPlainNumber(double value, char* buffer, char decimalChar) {
    if (std::isnan(value))
        return std::snprintf(buffer, 32, "Nan");
    if (std::isinf(value))
        return std::snprintf(buffer, 32, value > 0 ? "~" : "-~");
    // Whole values at or above 1e15 in magnitude go through to_chars instead, so they print in
    // exponent form.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::snprintf(buffer, 32, "%lld", static_cast<long long>(value));
    // Not printf's %g: that takes the decimal separator from the process locale, which a host
    // application sets from its user's environment.
    int length = static_cast<int>(
        std::to_chars(buffer, buffer + 31, value, std::chars_format::general, 15).ptr - buffer);
    buffer[length] = '\0';
    for (int i = 0; i < length; ++i)
        if (buffer[i] == 'e')
            buffer[i] = 'E';
    // Oracle leaves out the zero before the decimal point.
    if (buffer[0] == '0' && buffer[1] == '.') {
        // Moving `length` bytes from buffer + 1 carries the terminating NUL along with the digits.
        std::memmove(buffer, buffer + 1, static_cast<size_t>(length));
        --length;
    } else if (buffer[0] == '-' && buffer[1] == '0' && buffer[2] == '.') {
        std::memmove(buffer + 1, buffer + 2, static_cast<size_t>(length - 1));
        --length;
    }
    if (decimalChar != '.')
        for (int i = 0; i < length; ++i)
            if (buffer[i] == '.')
                buffer[i] = decimalChar;
    return length;
}

// Returns std::nullopt for blank text, text without digits, a bare exponent, or any trailing
// character. For example, "  1,5 " with decimalChar ',' gives 1.5, and "1.5" is read the same way.
std::optional<double> parseNumber(std::string_view text, char decimalChar) {
    size_t i = 0, n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1])))
        --n;
    if (i == n)
        return std::nullopt;
    char buffer[128];
    size_t out = 0;
    if (text[i] == '+' || text[i] == '-')
        buffer[out++] = text[i++];
    bool digits = false, point = false;
    // A mantissa longer than the buffer allows ends the loop early, and the unread rest then makes
    // the check below return std::nullopt.
    for (; i < n && out < sizeof buffer - 8; ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            buffer[out++] = c;
            digits = true;
        } else if ((c == decimalChar || c == '.') && !point) {
            buffer[out++] = '.';
            point = true;
        } else
            break;
    }
    if (!digits)
        return std::nullopt;
    // "1e" and "1e+" have no exponent digits and return std::nullopt.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        buffer[out++] = 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            buffer[out++] = text[i++];
        bool exponentDigits = false;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i])) && out < sizeof buffer - 1) {
            buffer[out++] = text[i++];
            exponentDigits = true;
        }
        if (!exponentDigits)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // from_chars reads the decimal point whatever the process locale says (strtod would not).
    const char* first = buffer[0] == '+' ? buffer + 1 : buffer;
    double value = 0;
    const auto [end, error] = std::from_chars(first, buffer + out, value);
    // For example, "1e-400" gives 0, and "-1e999" gives minus infinity.
    if (error == std::errc::result_out_of_range) {
        // Only an exponent takes the buffer's digits out of range: a negative one to zero, a positive
        // one to infinity, as strtod gives.
        const bool tiny = std::strstr(buffer, "e-") != nullptr;
        return (buffer[0] == '-' ? -1.0 : 1.0) * (tiny ? 0.0 : HUGE_VAL);
    }
    if (error != std::errc{} || end != buffer + out)
        return std::nullopt;
    return value;
}

// Rounds half away from zero after the nudge. For example, roundDecimal(2.675, 2) scales to
// 267.49999999999997, nudges to 267.5000..., rounds to 268, and gives 2.68. roundDecimal(1250, -2)
// scales to 12.5 and gives 1300. When scaling overflows, the value comes back unchanged.
double roundDecimal(double value, int digits) {
    const double scale = power10(digits);
    const double scaled = nudge(value * scale);
    if (!std::isfinite(scaled))
        return value;
    return std::round(scaled) / scale;
}

// For example, 0.29 * 100 is 28.999999999999996; the nudge lifts it past 29, so truncDecimal(0.29,
// 2) gives 0.29 and not 0.28.
double truncDecimal(double value, int digits) {
    const double scale = power10(digits);
    const double scaled = nudge(value * scale);
    if (!std::isfinite(scaled))
        return value;
    return std::trunc(scaled) / scale;
}

// Accepts an optional FM followed only by 9, 0, '.', ',', G, D, S or $, with at least one digit
// position. "FM999D99" passes; "DD/MM" and "" do not.
bool isNumberFormat(std::string_view format) {
    size_t i = startsWithNoCase(format, 0, "FM") ? 2 : 0;
    bool digit = false;
    for (; i < format.size(); ++i) {
        const char c = base::upperAscii(format[i]);
        if (c == '9' || c == '0')
            digit = true;
        else if (!(c == '.' || c == ',' || c == 'G' || c == 'D' || c == 'S' || c == '$'))
            return false;
    }
    return digit;
}

// Example: 1234.5 with "9G990D00", decimalChar ',' and groupChar '.' gives the integer digits
// "1234", grouped from the right as "1.234". With a blank for the sign and ",50" added, the result
// is " 1.234,50". A second '$', a second point, a group separator after the point, or any other
// character throws ORA-01481.
std::string formatNumber(double value, std::string_view format, char decimalChar, char groupChar) {
    bool fm = false;
    if (startsWithNoCase(format, 0, "FM")) {
        fm = true;
        format.remove_prefix(2);
    }
    bool signLeading = false, signTrailing = false;
    if (!format.empty() && base::upperAscii(format.front()) == 'S') {
        signLeading = true;
        format.remove_prefix(1);
    } else if (!format.empty() && base::upperAscii(format.back()) == 'S') {
        signTrailing = true;
        format.remove_suffix(1);
    }
    bool dollar = false;
    std::string intPattern, fracPattern;
    bool inFraction = false;
    for (char raw : format) {
        const char c = base::upperAscii(raw);
        if (c == '$' && !dollar) {
            dollar = true;
        } else if (c == '.' || c == 'D') {
            if (inFraction)
                throw EngineError("ORA-01481: invalid number format model");
            inFraction = true;
        } else if (c == '9' || c == '0' || c == ',' || c == 'G') {
            if (inFraction && (c == ',' || c == 'G'))
                throw EngineError("ORA-01481: invalid number format model");
            (inFraction ? fracPattern : intPattern) += c;
        } else {
            throw EngineError("ORA-01481: invalid number format model");
        }
    }
    // Counts digit positions only; ',' and G take a slot in the field but hold no digit.
    int intDigitPositions = 0;
    for (char c : intPattern)
        if (c == '9' || c == '0')
            ++intDigitPositions;
    // Digits from the first 0 of the integer part to the decimal point are always printed.
    int forcedIntDigits = 0;
    {
        int position = 0;
        for (char c : intPattern) {
            if (c == '9' || c == '0') {
                if (c == '0') {
                    forcedIntDigits = intDigitPositions - position;
                    break;
                }
                ++position;
            }
        }
    }
    const int fracDigits = static_cast<int>(fracPattern.size());
    const double rounded = roundDecimal(value, fracDigits);
    // The sign is taken after rounding, so -0.001 with "9D99" rounds to -0, which is not below
    // zero, and prints without a minus.
    const bool negative = rounded < 0;
    // One slot per pattern character, one for the point and one for the sign. For example, 12345
    // with "999" overflows and prints "####".
    const size_t width = intPattern.size() + (inFraction ? 1 + fracPattern.size() : 0) + (dollar ? 1 : 0) + 1;
    // Fixed notation of the largest double needs over 300 integer digits; a fraction too long to
    // fit makes to_chars fail.
    char digits[400];
    const auto fixed = std::to_chars(digits, digits + sizeof digits, std::fabs(rounded),
                                     std::chars_format::fixed, fracDigits);
    if (fixed.ec != std::errc{})
        return std::string(width, '#'); // more digits than any format shows
    std::string_view all(digits, static_cast<size_t>(fixed.ptr - digits));
    const size_t point = all.find('.');
    std::string intDigits(all.substr(0, point));
    const std::string_view fracDigitsText =
        point == std::string_view::npos ? std::string_view() : all.substr(point + 1);
    // A leading zero shows only for the value zero itself (or where the format has a 0).
    if (intDigits == "0" && (rounded != 0 || intDigitPositions == 0))
        intDigits.clear();
    if (static_cast<int>(intDigits.size()) < forcedIntDigits)
        intDigits.insert(0, static_cast<size_t>(forcedIntDigits) - intDigits.size(), '0');
    if (static_cast<int>(intDigits.size()) > intDigitPositions)
        return std::string(width, '#');

    // The integer part from right to left: a group separator shows only with a digit to its left.
    std::string field;
    int remaining = static_cast<int>(intDigits.size());
    // Example: 12 with "9G999" fills the field as '2', '1', then blanks for the G and the
    // remaining positions, so no separator appears. ',' always prints a comma; only G takes
    // groupChar.
    for (size_t k = intPattern.size(); k-- > 0;) {
        const char c = intPattern[k];
        if (c == '9' || c == '0') {
            if (remaining > 0)
                field += intDigits[static_cast<size_t>(--remaining)];
            else
                field += ' ';
        } else {
            field += remaining > 0 ? (c == 'G' ? groupChar : ',') : ' ';
        }
    }
    std::string printed;
    // The field's trailing blanks are the number's leading blanks. They go before the sign so the
    // sign touches the digits, as in "   -12" for -12 with "9G999".
    size_t blanks = 0;
    while (blanks < field.size() && field[field.size() - 1 - blanks] == ' ')
        ++blanks;
    printed.assign(field.rbegin() + static_cast<long>(blanks), field.rend());

    std::string result(blanks, ' ');
    if (signLeading)
        result += negative ? '-' : '+';
    else if (!signTrailing)
        result += negative ? '-' : ' ';
    if (dollar)
        result += '$';
    result += printed;
    if (inFraction) {
        bool usesD = false;
        for (char raw : format)
            if (base::upperAscii(raw) == 'D')
                usesD = true;
        std::string fraction(fracDigitsText);
        // FM drops trailing zeros only under 9 positions. 1.5 with "FM9D99" gives "1.5", but with
        // "FM9D90" it gives "1.50".
        if (fm) {
            size_t keep = fraction.size();
            while (keep > 0 && fracPattern[keep - 1] == '9' && fraction[keep - 1] == '0')
                --keep;
            fraction.resize(keep);
        }
        result += usesD ? decimalChar : '.';
        result += fraction;
    }
    if (signTrailing)
        result += negative ? '-' : '+';
    // This also removes the blank kept for a positive sign.
    if (fm) {
        size_t start = 0;
        while (start < result.size() && result[start] == ' ')
            ++start;
        result.erase(0, start);
    }
    return result;
}

namespace {

enum class DateField { Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, Literal };

// `literal` views the format text, so it is valid only while that text lives.
struct DateToken {
    DateField field;
    std::string_view literal;
};

// Reads the next element of a date format.
DateToken nextDateToken(std::string_view format, size_t& i) {
    // Longer names come before their prefixes (YYYY before YY, HH24 and HH12 before HH). Otherwise
    // "HH24" would read as HH followed by the digit '2', which is refused.
    static constexpr std::pair<std::string_view, DateField> names[] = {
        {"YYYY", DateField::Year4}, {"HH24", DateField::Hour24}, {"HH12", DateField::Hour12},
        {"YY", DateField::Year2},   {"RR", DateField::Year2},    {"MM", DateField::Month},
        {"DD", DateField::Day},     {"HH", DateField::Hour12},   {"MI", DateField::Minute},
        {"SS", DateField::Second}};
    for (const auto& [name, field] : names)
        if (startsWithNoCase(format, i, name)) {
            i += name.size();
            return {field, {}};
        }
    const char c = format[i];
    // A double-quoted run is a literal without its quotes; an unclosed quote throws ORA-01821.
    if (c == '"') {
        const size_t close = format.find('"', i + 1);
        if (close == std::string_view::npos)
            throw EngineError("ORA-01821: date format not recognized");
        const std::string_view text = format.substr(i + 1, close - i - 1);
        i = close + 1;
        return {DateField::Literal, text};
    }
    // Any other letter or digit is refused, so elements such as MON or DY throw ORA-01821.
    if (std::isalnum(static_cast<unsigned char>(c)))
        throw EngineError("ORA-01821: date format not recognized");
    return {DateField::Literal, format.substr(i++, 1)};
}

// For example, 7 with width 2 gives "07" padded and "7" unpadded.
void appendNumber(std::string& out, int value, int width, bool pad) {
    char buffer[16];
    const int length = pad ? std::snprintf(buffer, sizeof buffer, "%0*d", width, value)
                           : std::snprintf(buffer, sizeof buffer, "%d", value);
    out.append(buffer, static_cast<size_t>(length));
}

} // namespace

// Each FM flips padding, so for 5 March "FMDD/MM" gives "5/3" and "FMDD/FMMM" gives "5/03".
std::string formatDate(double dayCount, std::string_view format) {
    const base::CivilDateTime d = base::civilFromDayCount(dayCount);
    std::string out;
    bool pad = true;
    for (size_t i = 0; i < format.size();) {
        if (startsWithNoCase(format, i, "FM")) {
            pad = !pad;
            i += 2;
            continue;
        }
        const DateToken t = nextDateToken(format, i);
        switch (t.field) {
        case DateField::Year4:
            appendNumber(out, d.year, 4, pad);
            break;
        case DateField::Year2:
            appendNumber(out, d.year % 100, 2, pad);
            break;
        case DateField::Month:
            appendNumber(out, d.month, 2, pad);
            break;
        case DateField::Day:
            appendNumber(out, d.day, 2, pad);
            break;
        case DateField::Hour24:
            appendNumber(out, d.hour, 2, pad);
            break;
        case DateField::Hour12:
            // 0 and 12 both print as 12 and 13 prints as 1; no AM/PM element exists.
            appendNumber(out, d.hour % 12 == 0 ? 12 : d.hour % 12, 2, pad);
            break;
        case DateField::Minute:
            appendNumber(out, d.minute, 2, pad);
            break;
        case DateField::Second:
            appendNumber(out, d.second, 2, pad);
            break;
        case DateField::Literal:
            out += t.literal;
            break;
        }
    }
    return out;
}

double parseDate(std::string_view text, std::string_view format) {
    base::CivilDateTime d;
    d.year = 0;
    d.month = 1;
    d.day = 1;
    bool haveYear = false;
    size_t p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
    };
    // Skips blanks and reads at most `maxDigits` digits, returning the value and the count read;
    // finding no digit throws ORA-01858.
    auto readNumber = [&](int maxDigits) {
        skipBlanks();
        int value = 0, count = 0;
        while (p < text.size() && count < maxDigits && std::isdigit(static_cast<unsigned char>(text[p]))) {
            value = value * 10 + (text[p++] - '0');
            ++count;
        }
        if (count == 0)
            throw EngineError("ORA-01858: a non-numeric character was found where a numeric was expected");
        return std::pair{value, count};
    };
    for (size_t i = 0; i < format.size();) {
        if (startsWithNoCase(format, i, "FM")) {
            i += 2;
            continue;
        }
        const DateToken t = nextDateToken(format, i);
        switch (t.field) {
        case DateField::Year4: {
            auto [value, count] = readNumber(4);
            // One or two digits are taken as 20xx, so "24" gives 2024, while "1999" stays 1999.
            d.year = count <= 2 ? 2000 + value : value;
            haveYear = true;
            break;
        }
        case DateField::Year2: {
            auto [value, count] = readNumber(4);
            // Two digits pivot at 50: "49" gives 2049 and "50" gives 1950; three or four digits
            // are used as written.
            d.year = count <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
            haveYear = true;
            break;
        }
        case DateField::Month:
            d.month = readNumber(2).first;
            break;
        case DateField::Day:
            d.day = readNumber(2).first;
            break;
        case DateField::Hour24:
        case DateField::Hour12:
            d.hour = readNumber(2).first;
            break;
        case DateField::Minute:
            d.minute = readNumber(2).first;
            break;
        case DateField::Second:
            d.second = readNumber(2).first;
            break;
        case DateField::Literal:
            // Oracle lets any punctuation stand for any other; a text that ends early keeps the defaults.
            skipBlanks();
            // For example, "DD/MM/YYYY" accepts "05-03-2024". With "05032024", the '0' met where
            // '/' is expected throws ORA-01861.
            if (p < text.size() && !std::isalnum(static_cast<unsigned char>(text[p])))
                ++p;
            else if (p < text.size() && !t.literal.empty() &&
                     !std::isspace(static_cast<unsigned char>(t.literal[0])))
                throw EngineError("ORA-01861: literal does not match format string");
            break;
        }
        // Text that ends early stops the walk, so "05/03" read with "DD/MM/YYYY" leaves the year
        // to the clock below.
        skipBlanks();
        if (p >= text.size())
            break;
    }
    skipBlanks();
    if (p != text.size())
        throw EngineError("ORA-01830: date format picture ends before converting entire input string");
    if (!haveYear) {
        // The current year comes from now(), so a pinned clock decides it in tests.
        d.year = base::civilFromDayCount(now()).year;
    }
    if (d.month < 1 || d.month > 12)
        throw EngineError("ORA-01843: not a valid month");
    // For example, "31/02/2024" throws ORA-01847, because February 2024 has 29 days; HH12 values
    // above 23 also fail the hour check.
    if (d.day < 1 || d.day > base::daysInMonth(d.year, d.month))
        throw EngineError("ORA-01847: day of month must be between 1 and last day of month");
    if (d.hour > 23)
        throw EngineError("ORA-01850: hour must be between 0 and 23");
    if (d.minute > 59)
        throw EngineError("ORA-01851: minutes must be between 0 and 59");
    if (d.second > 59)
        throw EngineError("ORA-01852: seconds must be between 0 and 59");
    return base::dayCount(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

// Blanks are removed and the unit is upper-cased first. DD, DDD and J return the day's midnight
// through dayNumberOf. Q returns the first day of the quarter: month 8 gives (7 / 3) * 3 + 1 = 7,
// so 1 July. Any other unit throws ORA-01898.
double truncDate(double dayCount, std::string_view format) {
    std::string f;
    for (char c : format)
        if (!std::isspace(static_cast<unsigned char>(c)))
            f += base::upperAscii(c);
    const base::CivilDateTime d = base::civilFromDayCount(dayCount);
    if (f == "DD" || f == "DDD" || f == "J")
        return static_cast<double>(base::dayNumberOf(dayCount));
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM")
        return base::dayCount(d.year, d.month, 1);
    if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y" || f == "YYY" || f == "SYYYY" || f == "RR" ||
        f == "RRRR")
        return base::dayCount(d.year, 1, 1);
    if (f == "Q")
        return base::dayCount(d.year, (d.month - 1) / 3 * 3 + 1, 1);
    if (f == "HH" || f == "HH24" || f == "HH12")
        return base::dayCount(d.year, d.month, d.day, d.hour);
    if (f == "MI")
        return base::dayCount(d.year, d.month, d.day, d.hour, d.minute);
    throw EngineError("ORA-01898: too many precision specifiers (date format '" + std::string(format) + "')");
}

} // namespace est03::oracle_sqlite::detail
