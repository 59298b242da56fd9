// Date-times as Qt holds them and as day counts (platform/base/day_count.h: day 0 = 30/12/1899, the
// fraction is the time of day): the one place that converts between the two, for every layer that works
// with QDateTime (the report engine, the screens, the command line, the plug-in's clock).
#pragma once

#include <QDateTime>
#include <cstdint>

namespace est03::report {

inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// The calendar date and the time of day a day count holds, rounded to the nearest 1/unitsPerDay of a
// day (1440: to the minute); a time that rounds up to midnight is the start of the next day. No time
// zone is involved: this is what a listing prints.
struct DateAndTime {
    QDate date;
    QTime time;
};
DateAndTime dateAndTimeFromDays(double days, std::int64_t unitsPerDay = kMillisecondsPerDay);

// The same date and time as a local QDateTime.
QDateTime dateTimeFromDays(double days, std::int64_t unitsPerDay = kMillisecondsPerDay);

// The day count of a local date and time, milliseconds included.
double daysFromDateTime(const QDateTime& dt);

} // namespace est03::report
