#include "platform/report/date_time.h"

#include "platform/base/day_count.h"

namespace est03::report {

DateAndTime dateAndTimeFromDays(double days, std::int64_t unitsPerDay) {
    const base::DayAndTime split = base::splitDayCount(days, unitsPerDay);
    return {
        QDate::fromJulianDay(base::kJulianDayOfDayZero + split.dayNumber),
        QTime::fromMSecsSinceStartOfDay(static_cast<int>(split.units * (kMillisecondsPerDay / unitsPerDay)))};
}

QDateTime dateTimeFromDays(double days, std::int64_t unitsPerDay) {
    // Built from the calendar date and the time of day, never by adding seconds to day 0: the local
    // offset of 1899 (or of a summer time) would move the time.
    const DateAndTime parts = dateAndTimeFromDays(days, unitsPerDay);
    return QDateTime(parts.date, parts.time);
}

double daysFromDateTime(const QDateTime& dt) {
    return base::dayCountAt(dt.date().toJulianDay() - base::kJulianDayOfDayZero,
                            dt.time().msecsSinceStartOfDay() / static_cast<double>(kMillisecondsPerDay));
}

} // namespace est03::report
