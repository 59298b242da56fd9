#include "platform/report/display_locale.h"

#include <QByteArray>
#include <cmath>

namespace est03::report {

namespace {

QLocale& current() {
    static QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QChar firstOf(const QString& text, QChar fallback) {
    return text.size() == 1 ? text.front() : fallback;
}

// The C locale's text with its separators put into the display's.
QString withDisplaySeparators(const QString& plain) {
    const QChar point = displayDecimalPoint();
    const QChar group = displayGroupSeparator();
    QString out = plain;
    for (QChar& c : out) {
        if (c == u'.')
            c = point;
        else if (c == u',')
            c = group;
    }
    return out;
}

// The value rounded to `decimals` places from its first 15 significant digits, all a double holds for
// sure: 1.005 is held as 1.00499999999999989 and prints 1,01, as the decimal the database stores does; a sum
// of weights that binary arithmetic left a hair below a half prints as the server's exact decimal sum does.
double roundedAtDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15)
        return value;
    return std::round(QByteArray::number(scaled, 'g', 15).toDouble()) / scale;
}

} // namespace

QLocale displayLocale() {
    return current();
}

void setDisplayLocale(const QLocale& locale) {
    current() = locale;
}

QChar displayDecimalPoint() {
    return firstOf(current().decimalPoint(), u',');
}

QChar displayGroupSeparator() {
    return firstOf(current().groupSeparator(), u'.');
}

QString displayNumber(double value, int decimals, bool grouping) {
    QLocale c = QLocale::c();
    c.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return withDisplaySeparators(c.toString(roundedAtDecimals(value, decimals), 'f', decimals));
}

QString displayNumberShortest(double value) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return withDisplaySeparators(c.toString(value, 'f', QLocale::FloatingPointShortest));
}

} // namespace est03::report
