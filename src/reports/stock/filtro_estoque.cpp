/*
 * Reads field texts as numbers the way the filter screen shows them, trimming blanks and accepting
 * a leading plus sign; any other text throws sql::ConversionError quoting the untrimmed input.
 */
#include "reports/stock/filtro_estoque.h"

#include <QString>

#include <charconv>
#include <system_error>

#include "platform/base/ascii_text.h"
#include "platform/report/display_locale.h"
#include "platform/sql/value.h"

namespace est03::stock {

std::string aparado(const std::string& text) {
    return std::string(base::trimmed(text));
}

std::int64_t inteiroDoTexto(const std::string& text) {
    const std::string t = aparado(text);
    // std::from_chars does not accept a leading '+', so it is skipped here.
    std::size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
    std::int64_t value = 0;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // With the '+' skipped, "+-5" would parse as -5, so a minus right after the plus is refused.
    // Trailing text like "4a" leaves ptr short of last and throws.
    if (t.empty() || ec != std::errc{} || ptr != last || (start == 1 && t.size() > 1 && t[1] == '-'))
        throw sql::ConversionError("'" + text + "' is not a valid integer value");
    return value;
}

double realDoTexto(const std::string& text) {
    std::string t = aparado(text);
    // The session language's separator, as the screens show numbers; only it is a decimal point, a full
    // stop in a comma language is refused, as the field would be misread otherwise.
    const QChar point = report::displayDecimalPoint();
    // A separator outside ASCII cannot be matched byte by byte, so '.' is used instead.
    const char decimal = point.unicode() < 128 ? char(point.unicode()) : '.';
    bool bad = t.empty();
    for (char& c : t) {
        // With a comma locale, "1,5" becomes "1.5" and reads as 1.5, while "1.5" is refused.
        if (c == decimal)
            c = '.';
        else if (c == '.' || c == ',')
            bad = true;
    }
    std::size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
    double value = 0;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    if (!bad) {
        auto [ptr, ec] = std::from_chars(first, last, value);
        bad = ec != std::errc{} || ptr != last || (start == 1 && t.size() > 1 && t[1] == '-');
    }
    if (bad)
        throw sql::ConversionError("'" + text + "' is not a valid floating point value");
    return value;
}

} // namespace est03::stock
