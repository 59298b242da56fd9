/*
 * Converts between civil date-times and day counts, whose whole part counts days with 1970-01-01
 * at 25569 and whose fraction is the time of day, and writes a day count as day/month/year text.
 * dayCount adds the epoch offset to daysFromCivil; civilFromDayCount and formatDateTime undo it
 * through civilFromDays.
 */
#include "platform/sql/day_count.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace est03::sql {

namespace {

constexpr std::int64_t kUnixEpochDay = 25569; // 01/01/1970 as a day count

// Days since 01/01/1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts January and February with the year before, so each year starts in March and a leap
    // day falls at its end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

} // namespace

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // 1900 is not a leap year; 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

double dayCount(int year, int month, int day, int hour, int minute, int second) {
    const auto days = static_cast<double>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDay);
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Below day zero the time is subtracted, so its size is the fraction's magnitude: -1.25 is day
    // -1 at 06:00, as civilFromDayCount reads it back with trunc and fabs.
    return days >= 0 ? days + fraction : days - fraction;
}

CivilDateTime civilFromDayCount(double dayCount) {
    CivilDateTime r;
    double whole = std::trunc(dayCount);
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(dayCount - whole) * 86400.0));
    // Rounding can reach a full day: 0.9999999 gives 86400 seconds, carried into day 1 at
    // 00:00:00, away from zero for negative counts.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += dayCount >= 0 ? 1 : -1;
    }
    civilFromDays(static_cast<std::int64_t>(whole) - kUnixEpochDay, r.year, r.month, r.day);
    r.hour = static_cast<int>(seconds / 3600);
    r.minute = static_cast<int>(seconds / 60 % 60);
    r.second = static_cast<int>(seconds % 60);
    return r;
}

std::string formatDateTime(double dayCount) {
    const CivilDateTime c = civilFromDayCount(dayCount);
    char buffer[64];
    // Midnight drops the time part.
    if (c.hour == 0 && c.minute == 0 && c.second == 0)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", c.day, c.month, c.year);
    else
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year, c.hour,
                      c.minute, c.second);
    return buffer;
}

} // namespace est03::sql
