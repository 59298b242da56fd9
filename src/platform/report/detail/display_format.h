// Display masks of printed values ("#,0.000;-#,0.000", "dd/mm/yyyy hh:nn", ...), with the decimal and
// thousands separators of the session's language (display_locale.h).
#pragma once

#include "platform/report/date_time.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace est03::report {

// True when the mask formats dates (it has day, month or year letters).
bool isDateMask(const QString& mask);

// Formats `value` for printing. Null prints empty. A date (QDate/QDateTime, or a number when
// `isDate` or the mask is a date mask) without a mask prints "dd/mm/yyyy". Numbers with a numeric mask
// get its decimals and grouping; text prints as it is.
QString formatValue(const QVariant& value, const QString& mask, bool isDate = false);

// Numeric masks only: "#,0.00;-#,0.00" and the like (a third section, when present, is for zero).
QString formatNumber(double value, const QString& mask);

// Date masks only: d dd m mm yy yyyy h hh n nn s ss (m after h is minutes, as n is).
QString formatDateTime(const QDateTime& value, const QString& mask);
QString formatDateTime(const QDate& date, const QTime& time, const QString& mask);

} // namespace est03::report
