/*
 * Calendar arithmetic through std::chrono dates, measured from day zero, 30/12/1899. Building a
 * day count goes through dayNumber and dayCountAt; reading one goes through splitDayCount, which
 * the calendar and text functions use.
 */
#include "platform/base/day_count.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace est03::base {

namespace {

using namespace std::chrono;

constexpr sys_days kDayZero = 1899y / December / 30d;

} // namespace

bool isLeapYear(int year) {
    return std::chrono::year(year).is_leap();
}

int daysInMonth(int year, int month) {
    if (month < 1 || month > 12)
        return 0;
    const year_month_day_last last(std::chrono::year(year),
                                   month_day_last(std::chrono::month(static_cast<unsigned>(month))));
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::int64_t dayNumber(int year, int month, int day) {
    // year/month/1 plus the days, so that a day past the month's end runs on as the calendar does.
    const sys_days first = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) / 1d;
    // 31/04/2024: the first of April plus 30 days is 01/05/2024; 01/01/1900 is 2 days after day
    // zero plus 0.
    return (first - kDayZero).count() + day - 1;
}

double dayCountAt(std::int64_t dayNumber, double timeOfDay) {
    const auto days = static_cast<double>(dayNumber);
    // Before day zero the time is subtracted: 29/12/1899 is day -1, and 06:00 gives -1 - 0.25 =
    // -1.25.
    return dayNumber >= 0 ? days + timeOfDay : days - timeOfDay;
}

double dayCount(int year, int month, int day, int hour, int minute, int second) {
    return dayCountAt(dayNumber(year, month, day), (hour * 3600 + minute * 60 + second) / 86400.0);
}

std::int64_t dayNumberOf(double dayCount) {
    // Truncation goes toward zero, so -1.25 is day -1, not -2.
    return static_cast<std::int64_t>(std::trunc(dayCount));
}

double timeOfDay(double dayCount) {
    // The absolute value makes -1.25 give 0.25, the forward time of day.
    return std::fabs(dayCount - std::trunc(dayCount));
}

DayAndTime splitDayCount(double dayCount, std::int64_t unitsPerDay) {
    DayAndTime r{dayNumberOf(dayCount), std::llround(timeOfDay(dayCount) * static_cast<double>(unitsPerDay))};
    // 0.9999999 of a day is 86399.99 seconds, which rounds to 86400; it becomes unit 0 of the next
    // day number.
    if (r.units >= unitsPerDay) {
        r.units -= unitsPerDay;
        ++r.dayNumber; // the next day is the next day number on both sides of day zero
    }
    return r;
}

CivilDateTime civilFromDayCount(double dayCount) {
    const DayAndTime split = splitDayCount(dayCount, 86400);
    const year_month_day date(kDayZero + days(split.dayNumber));
    CivilDateTime r;
    r.year = static_cast<int>(date.year());
    r.month = static_cast<int>(static_cast<unsigned>(date.month()));
    r.day = static_cast<int>(static_cast<unsigned>(date.day()));
    r.hour = static_cast<int>(split.units / 3600);
    r.minute = static_cast<int>(split.units / 60 % 60);
    r.second = static_cast<int>(split.units % 60);
    return r;
}

std::string formatDateTime(double dayCount) {
    const CivilDateTime c = civilFromDayCount(dayCount);
    char buffer[64];
    // A time that rounds to midnight prints the date alone.
    if (c.hour == 0 && c.minute == 0 && c.second == 0)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", c.day, c.month, c.year);
    else
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year, c.hour,
                      c.minute, c.second);
    return buffer;
}

} // namespace est03::base
