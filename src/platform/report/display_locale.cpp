#include "platform/report/display_locale.h"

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
    return withDisplaySeparators(c.toString(value, 'f', decimals));
}

QString displayNumberShortest(double value) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return withDisplaySeparators(c.toString(value, 'f', QLocale::FloatingPointShortest));
}

} // namespace est03::report
