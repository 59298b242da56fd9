// Day counts (days since 30/12/1899, fraction = time of day) <-> calendar fields.
#pragma once

namespace est03::oracle_sqlite::detail {

struct DateTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Whole seconds; a time within half a second of midnight rounds to the next day.
DateTime dateFromDayCount(double dayCount);
long daysFromCivil(int year, int month, int day); // day count of a date at midnight
int daysInMonth(int year, int month);

} // namespace est03::oracle_sqlite::detail
