/*
 * Holds a bound or returned statement value as a kind tag plus a variant, and converts it on
 * demand. The factories pair each kind with one variant alternative, and the conversions read it
 * back with std::get. Text is parsed as a plain decimal that accepts either separator and no
 * exponent, or, for dates, as day/month/year with an optional time. Whole numbers are rounded from
 * doubles and checked against the int64 range. asText writes doubles in fixed notation, so numbers
 * written by it are read back by the same parser.
 */
#include "platform/sql/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/ascii_text.h"
#include "platform/base/day_count.h"

namespace est03::sql {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Numbers typed by users and returned as text by the engine use either separator, and never an exponent.
// Returns false when the text is not of the form [sign] digits [separator digits].
bool parseDecimal(std::string_view text, bool allowFraction, double& out) {
    // Only spaces and tabs around the number are ignored. A '+' sign is dropped and a '-' is kept
    // in the normalised copy.
    std::string_view s = base::trimmed(text, " \t");
    std::string normal;
    normal.reserve(s.size());
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            normal += '-';
        ++i;
    }
    bool digits = false, separator = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c)) {
            digits = true;
            normal += c;
        } else if ((c == '.' || c == ',') && allowFraction && !separator) {
            separator = true;
            normal += '.';
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    // from_chars needs digits on both sides of the point, so "5." becomes "5.0".
    if (normal.back() == '.')
        normal += '0';
    // A missing integer part gets a zero: ".5" becomes "0.5" and "-,5" becomes "-0.5".
    if (normal.front() == '.' || (normal.size() > 1 && normal[0] == '-' && normal[1] == '.'))
        normal.insert(normal.front() == '-' ? 1 : 0, "0");
    // Only the magnitude is parsed and the sign is applied afterwards. For example, "-0.5" parses
    // 0.5 and returns -0.5.
    const char* begin = normal.c_str() + (normal.front() == '-' ? 1 : 0);
    double magnitude = 0;
    const auto [end, ec] = std::from_chars(begin, normal.c_str() + normal.size(), magnitude);
    // A value outside double's range makes from_chars report an error, so the text is refused
    // instead of being clamped.
    if (ec != std::errc() || end != normal.c_str() + normal.size())
        return false;
    out = normal.front() == '-' ? -magnitude : magnitude;
    return true;
}

std::int64_t roundToInteger(double v, const std::string& shownAs) {
    // Rounding (not truncation) is what a variant conversion of a floating-point value does.
    if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
        throw ConversionError("'" + shownAs + "' is not a valid integer value");
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(v);
}

std::string formatNumber(double v) {
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    if (v == 0)
        return "0"; // also for -0
    char buffer[400];
    // With no precision given, to_chars writes the shortest digits that read back to the same
    // double, so 0.1 gives "0.1" and 1e20 gives twenty-one digits without an exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Reads up to `maxDigits` digits at `i`; false when there is none.
bool readNumber(std::string_view s, std::size_t& i, std::size_t maxDigits, int& out) {
    const std::size_t from = i;
    out = 0;
    // The digit limit stops the read without failing. With "123/..." and a limit of 2, it reads
    // 12, and the following expect('/') then fails on '3'.
    while (i < s.size() && isDigit(s[i]) && i - from < maxDigits)
        out = out * 10 + (s[i++] - '0');
    return i > from;
}

bool expect(std::string_view s, std::size_t& i, char c) {
    if (i >= s.size() || s[i] != c)
        return false;
    ++i;
    return true;
}

// "dd/mm/yyyy", optionally followed by " hh:nn" or " hh:nn:ss".
bool parseDateText(std::string_view text, double& out) {
    const std::string_view s = base::trimmed(text, " \t");
    std::size_t i = 0;
    int d = 0, m = 0, y = 0, h = 0, n = 0, sec = 0;
    if (!(readNumber(s, i, 2, d) && expect(s, i, '/') && readNumber(s, i, 2, m) && expect(s, i, '/') &&
          readNumber(s, i, 4, y)))
        return false;
    // A time part must start with a space. Any further spaces before the hour are skipped.
    if (i < s.size()) {
        if (!expect(s, i, ' '))
            return false;
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (!(readNumber(s, i, 2, h) && expect(s, i, ':') && readNumber(s, i, 2, n)))
            return false;
        // Seconds are optional. Anything else after the minutes, or after the seconds, fails.
        if (i < s.size() && !(expect(s, i, ':') && readNumber(s, i, 2, sec)))
            return false;
        if (i != s.size())
            return false;
    }
    // Negative parts cannot occur because only digits are read, so only the upper bounds and a day
    // or month of zero need checking. The day is checked against the month's length for that year.
    if (m < 1 || m > 12 || d < 1 || d > base::daysInMonth(y, m) || h > 23 || n > 59 || sec > 59)
        return false;
    out = base::dayCount(y, m, d, h, n, sec);
    return true;
}

} // namespace

Value Value::integer(std::int64_t v) {
    Value r;
    r.type_ = Type::Integer;
    r.data_ = v;
    return r;
}

Value Value::number(double v) {
    Value r;
    r.type_ = Type::Double;
    r.data_ = v;
    return r;
}

Value Value::text(std::string v) {
    Value r;
    r.type_ = Type::Text;
    r.data_ = std::move(v);
    return r;
}

// A date-time stores a double just as number() does, so only type_ tells them apart. The defaulted
// operator== therefore treats a date-time and a number with the same value as different.
Value Value::dateTime(double dayCount) {
    Value r;
    r.type_ = Type::DateTime;
    r.data_ = dayCount;
    return r;
}

Value Value::blob(std::vector<unsigned char> bytes) {
    Value r;
    r.type_ = Type::Blob;
    r.data_ = std::move(bytes);
    return r;
}

Value Value::list(std::vector<Value> items) {
    // Items are checked before they are moved, so a rejected list takes nothing. Nulls, numbers,
    // texts and date-times are accepted.
    for (const Value& item : items)
        if (item.type_ == Type::List || item.type_ == Type::Blob)
            throw ConversionError("A list holds numbers, texts and dates only");
    Value r;
    r.type_ = Type::List;
    r.data_ = std::move(items);
    return r;
}

std::int64_t Value::asInteger() const {
    switch (type_) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return std::get<std::int64_t>(data_);
    case Type::Double:
    case Type::DateTime:
        // A date-time rounds too: a day count ending in .5 (noon) rounds up to the next day. The
        // error message shows the value as asText writes it.
        return roundToInteger(std::get<double>(data_), asText());
    case Type::Text: {
        const std::string& s = std::get<std::string>(data_);
        double v = 0;
        // Fractions are refused here rather than rounded, so "12,5" fails while "+7" gives 7.
        if (!parseDecimal(s, false, v))
            throw ConversionError("'" + s + "' is not a valid integer value");
        return roundToInteger(v, s);
    }
    case Type::Blob:
    case Type::List:
        break;
    }
    // Blob and List leave the switch to reach this throw.
    throw ConversionError("A binary value or a list is not a valid integer value");
}

double Value::asDouble() const {
    switch (type_) {
    case Type::Null:
        return 0;
    case Type::Integer:
        // Integers above 2^53 in magnitude may not convert exactly.
        return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Double:
    case Type::DateTime:
        return std::get<double>(data_);
    case Type::Text: {
        const std::string& s = std::get<std::string>(data_);
        double v = 0;
        if (!parseDecimal(s, true, v))
            throw ConversionError("'" + s + "' is not a valid floating point value");
        return v;
    }
    case Type::Blob:
    case Type::List:
        break;
    }
    throw ConversionError("A binary value or a list is not a valid floating point value");
}

double Value::asDateTime() const {
    if (type_ == Type::Text) {
        const std::string& s = std::get<std::string>(data_);
        double v = 0;
        // The date form is tried first, then a plain day count: "45000" and "45000,5" are read as
        // day counts.
        if (parseDateText(s, v))
            return v;
        if (parseDecimal(s, true, v))
            return v;
        throw ConversionError("'" + s + "' is not a valid date");
    }
    if (type_ == Type::Blob || type_ == Type::List)
        throw ConversionError("A binary value or a list is not a valid date");
    // Null gives 0, and an integer or double is taken as a day count.
    return asDouble();
}

std::string Value::asText() const {
    switch (type_) {
    case Type::Null:
        return {};
    case Type::Integer:
        return std::to_string(std::get<std::int64_t>(data_));
    case Type::Double:
        return formatNumber(std::get<double>(data_));
    case Type::DateTime:
        return base::formatDateTime(std::get<double>(data_));
    case Type::Text:
        return std::get<std::string>(data_);
    case Type::Blob: {
        const auto& bytes = std::get<std::vector<unsigned char>>(data_);
        return std::string(bytes.begin(), bytes.end());
    }
    case Type::List: {
        // For messages: the members as they read, separated as a person writes a list.
        std::string text;
        for (const Value& item : std::get<std::vector<Value>>(data_))
            text += (text.empty() ? "" : ", ") + item.asText();
        return text;
    }
    }
    return {};
}

const std::vector<unsigned char>& Value::asBlob() const {
    // The static empty vector lets a Null value return a reference that stays valid.
    static const std::vector<unsigned char> empty;
    if (type_ == Type::Blob)
        return std::get<std::vector<unsigned char>>(data_);
    if (type_ == Type::Null)
        return empty;
    throw ConversionError("'" + asText() + "' is not a binary value");
}

const std::vector<Value>& Value::asList() const {
    if (type_ == Type::List)
        return std::get<std::vector<Value>>(data_);
    // Unlike asBlob, a Null value also throws here.
    throw ConversionError("'" + asText() + "' is not a list");
}

} // namespace est03::sql
