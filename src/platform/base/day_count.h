// Date-times are day counts since 30/12/1899 (day 0) with the time of day as fraction; the one place
// that turns them into calendar dates and back. Before day 0 the whole part counts back and the
// fraction still moves forward in the day: -1.25 is 29/12/1899 06:00, as the host's date-times read
// (so a day count is not a linear time scale across day 0; no date of the system comes near it).
#pragma once

#include <cstdint>
#include <string>

namespace est03::base {

// QDate::toJulianDay() of 30/12/1899, for the layers that hold dates as QDate.
inline constexpr std::int64_t kJulianDayOfDayZero = 2415019;

struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month); // 0 for a month outside 1..12

// The whole day count of a date of the proleptic Gregorian calendar (month 1..12); a day past the end
// of its month runs into the next (31/04 is 01/05).
std::int64_t dayNumber(int year, int month, int day);

// The day count of a date and time, and of a day number with a time of day (0 <= timeOfDay < 1).
double dayCount(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
double dayCountAt(std::int64_t dayNumber, double timeOfDay);

// The date part and the time of day of a day count, without rounding.
std::int64_t dayNumberOf(double dayCount);
double timeOfDay(double dayCount);

// The day and the time of day counted in `unitsPerDay` (86400 for seconds, 1440 for minutes), the time
// rounded to the nearest unit; a time that rounds up to midnight is the start of the next day.
struct DayAndTime {
    std::int64_t dayNumber = 0;
    std::int64_t units = 0;
};
DayAndTime splitDayCount(double dayCount, std::int64_t unitsPerDay);

// Calendar fields to the nearest second.
CivilDateTime civilFromDayCount(double dayCount);

// "dd/mm/yyyy", plus " hh:nn:ss" when the time of day is not midnight.
std::string formatDateTime(double dayCount);

} // namespace est03::base
