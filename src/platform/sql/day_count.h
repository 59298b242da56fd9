#pragma once

#include <string>

namespace est03::sql {

// Date-times are day counts since 30/12/1899 with the time of day as fraction. Before that day the
// integral part counts back and the fraction still moves forward in the day (-1.25 is 29/12/1899 06:00).
struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

int daysInMonth(int year, int month);
double dayCount(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Rounded to the nearest second, so that 0.999999999 of a day is midnight of the next day.
CivilDateTime civilFromDayCount(double dayCount);
// "dd/mm/yyyy", plus " hh:nn:ss" when the time of day is not midnight.
std::string formatDateTime(double dayCount);

} // namespace est03::sql
