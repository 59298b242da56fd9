/*
 * Converts between calendar dates and day counts, whose whole part counts days and whose fraction
 * is the time of day, and gives SYSDATE its clock. The clock is the local wall clock unless a test
 * has pinned a value; the mutex guards that pinned value.
 */
#include "platform/oracle_sqlite/calendar.h"

#include "platform/oracle_sqlite/oracle_sqlite.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace est03::oracle_sqlite {

namespace detail {

long daysFromCivil(int year, int month, int day) {
    // Proleptic Gregorian calendar, after H. Hinnant's days_from_civil.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Traced for 01/01/1970: year becomes 1969, era 4, yoe 369, doy 306 and doe 135080. era *
    // 146097 + doe is then 719468, so the result is 25569.
    return era * 146097 + doe - 719468 + 25569; // 25569 = 01/01/1970 as a day count
}

DateTime dateFromDayCount(double dayCount) {
    double whole = std::floor(dayCount);
    // Seconds are rounded, and a fraction that rounds to a whole day rolls into the next day.
    // 25569.5 gives 01/01/1970 12:00:00.
    long seconds = std::lround((dayCount - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    long z = static_cast<long>(whole) - 25569 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    DateTime d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2));
    d.hour = static_cast<int>(seconds / 3600);
    d.minute = static_cast<int>(seconds / 60 % 60);
    d.second = static_cast<int>(seconds % 60);
    return d;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    // month must be 1 to 12.
    return days[(month - 1) % 12];
}

} // namespace detail

namespace {
std::mutex clockMutex;
std::optional<double> pinnedClock;
} // namespace

double dayCountFromDate(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<double>(detail::daysFromCivil(year, month, day)) +
           (hour * 3600 + minute * 60 + second) / 86400.0;
}

void pinClock(std::optional<double> dayCount) {
    std::lock_guard lock(clockMutex);
    pinnedClock = dayCount;
}

double now() {
    {
        std::lock_guard lock(clockMutex);
        // A pinned value wins. The lock is released before the wall clock is read.
        if (pinnedClock)
            return *pinnedClock;
    }
    const auto wall = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    // to_time_t drops the sub-second part, and localtime_r turns the seconds into local calendar
    // fields.
    localtime_r(&seconds, &local);
    return dayCountFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min,
                            local.tm_sec); // SYSDATE has whole seconds
}

} // namespace est03::oracle_sqlite
