// What a person reads takes its number separators and its month and day names from the session's
// language, not from the process locale (the host's, or whatever LANG the machine has): Portuguese and
// Spanish write 9.717,619, English 9,717.619. Whoever holds the session's language sets it here; until
// then it is Portuguese. Files that programs read (CSV, XLSX, SQL, PDF metadata) never use it.
#pragma once

#include <QLocale>
#include <QString>

namespace est03::report {

// The locale of the session's language (its separators, its month and day names).
QLocale displayLocale();
void setDisplayLocale(const QLocale& locale);

// The separators of displayLocale().
QChar displayDecimalPoint();
QChar displayGroupSeparator();

// `value` with `decimals` places and the display separators; `grouping` puts the thousands separator
// every three digits (always, also for four-digit numbers).
QString displayNumber(double value, int decimals, bool grouping);

// The shortest text that reads back as `value` (no grouping), with the display decimal point.
QString displayNumberShortest(double value);

} // namespace est03::report
