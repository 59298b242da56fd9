#include "reports/stock/filtro_estoque.h"

#include <QLocale>
#include <QString>

#include <charconv>
#include <system_error>

#include "platform/base/ascii_text.h"
#include "platform/sql/value.h"

namespace est03::stock {

std::string aparado(const std::string& text) {
    return std::string(base::trimmed(text));
}

std::int64_t inteiroDoTexto(const std::string& text) {
    const std::string t = aparado(text);
    std::size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
    std::int64_t value = 0;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (t.empty() || ec != std::errc{} || ptr != last || (start == 1 && t.size() > 1 && t[1] == '-'))
        throw sql::ConversionError("'" + text + "' is not a valid integer value");
    return value;
}

double realDoTexto(const std::string& text) {
    std::string t = aparado(text);
    const QString point = QLocale().decimalPoint();
    const char decimal = point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
    // Only the locale's separator is a decimal point; a full stop under a comma locale is refused, as
    // the field would be misread otherwise.
    bool bad = t.empty();
    for (char& c : t) {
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
