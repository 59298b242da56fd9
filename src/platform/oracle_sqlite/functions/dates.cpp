// Oracle's date functions. A date is a day count since 30/12/1899 with the time of day as fraction, so
// date arithmetic is number arithmetic; these are the functions that need the calendar.
#include "detail/functions/function_support.h"
#include "platform/base/day_count.h"

#include <algorithm>

namespace est03::oracle_sqlite::detail {

namespace {

// SYSDATE -> the engine clock's date and time, in whole seconds (pinned in tests). The translator
// writes SYSDATE as ORA_SYSDATE().
void fnSysdate(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_double(context, now());
}

// ADD_MONTHS(date, n) -> date moved by n whole months, keeping the time; the last day of a month stays
// the last day, a day the target month lacks becomes its last day.
void fnAddMonths(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    double date = 0, months = 0;
    if (!numberOf(context, argv[0], date) || !numberOf(context, argv[1], months))
        return;
    const base::CivilDateTime d = base::civilFromDayCount(date);
    const long total = static_cast<long>(d.year) * 12 + (d.month - 1) + static_cast<long>(std::trunc(months));
    const int year = static_cast<int>(total / 12), month = static_cast<int>(total % 12) + 1;
    const bool lastDay = d.day == base::daysInMonth(d.year, d.month);
    const int day =
        lastDay ? base::daysInMonth(year, month) : std::min(d.day, base::daysInMonth(year, month));
    resultNumber(context, base::dayCountAt(base::dayNumber(year, month, day), base::timeOfDay(date)));
}

// LAST_DAY(date) -> the last day of date's month, keeping the time.
void fnLastDay(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double date = 0;
    if (!numberOf(context, argv[0], date))
        return;
    const base::CivilDateTime d = base::civilFromDayCount(date);
    resultNumber(context,
                 base::dayCountAt(base::dayNumber(d.year, d.month, base::daysInMonth(d.year, d.month)),
                                  base::timeOfDay(date)));
}

constexpr FunctionSpec functions[] = {
    {"ORA_SYSDATE", 0, 0, fnSysdate, false},
    {"ADD_MONTHS", 2, 2, fnAddMonths, true},
    {"LAST_DAY", 1, 1, fnLastDay, true},
};

} // namespace

std::span<const FunctionSpec> dateFunctions() {
    return functions;
}

} // namespace est03::oracle_sqlite::detail
