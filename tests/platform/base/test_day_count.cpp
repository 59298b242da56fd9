// The one conversion between day counts and calendar dates that every layer uses.
#include "platform/base/day_count.h"

#include <gtest/gtest.h>

#include <array>

namespace est03::base {
namespace {

// exact is false where the civil time was rounded, so converting the date back cannot give the
// original count.
struct DayCountCase {
    const char* what;
    double dayCount;
    CivilDateTime civil;
    bool exact; // dayCount(civil) gives the count back (false where the time was rounded)
};

// Day zero is 30 December 1899. Example: 1 January 1900 is day 2; adding 31 days of January and 28
// of February gives 61 for 1 March, because 1900 has no leap day. Below zero, the whole part picks
// the day and the fraction still counts forward from midnight, so -1.25 is 06:00 of 29 December.
TEST(DayCount, CalendarDatesAndDayCountsMeetInOnePlace) {
    const DayCountCase cases[] = {
        {"day zero", 0, {1899, 12, 30, 0, 0, 0}, true},
        {"the first day of 1900", 2, {1900, 1, 1, 0, 0, 0}, true},
        {"1900 has no 29 February", 61, {1900, 3, 1, 0, 0, 0}, true},
        {"2000 has one (every 400 years)", 36585, {2000, 2, 29, 0, 0, 0}, true},
        {"leap day 2024", 45351, {2024, 2, 29, 0, 0, 0}, true},
        {"a production date", 45000, {2023, 3, 15, 0, 0, 0}, true},
        {"a quarter is six hours", 45000.25, {2023, 3, 15, 6, 0, 0}, true},
        {"half a second rounds to the second", 45000.5 + 0.4 / 86400, {2023, 3, 15, 12, 0, 0}, false},
        {"a time that rounds to midnight is the next day", 45000.999996, {2023, 3, 16, 0, 0, 0}, false},
        {"the day before day zero", -1, {1899, 12, 29, 0, 0, 0}, true},
        {"before day zero the fraction runs forward", -1.25, {1899, 12, 29, 6, 0, 0}, true},
        {"minus a half is noon of day zero, as plus a half is", -0.5, {1899, 12, 30, 12, 0, 0}, false},
        {"rounding up to midnight before day zero goes forward", -1.9999999, {1899, 12, 30, 0, 0, 0}, false},
        {"two centuries back", -36522, {1800, 1, 1, 0, 0, 0}, true},
    };
    for (const DayCountCase& c : cases) {
        const CivilDateTime got = civilFromDayCount(c.dayCount);
        EXPECT_EQ((std::array{got.year, got.month, got.day, got.hour, got.minute, got.second}),
                  (std::array{c.civil.year, c.civil.month, c.civil.day, c.civil.hour, c.civil.minute,
                              c.civil.second}))
            << c.what;
        if (c.exact) {
            EXPECT_DOUBLE_EQ(dayCount(c.civil.year, c.civil.month, c.civil.day, c.civil.hour, c.civil.minute,
                                      c.civil.second),
                             c.dayCount)
                << c.what;
        }
    }
}

// dayNumberOf drops the fraction toward zero, and timeOfDay returns its size with no sign.
// dayCountAt puts the day's sign back on the fraction. With 1440 units a day, 1439.7 minutes
// rounds to 1440, which carries into the next day with 0 units.
TEST(DayCount, TheDayAndTheTimeSplitWithOneRoundingRule) {
    EXPECT_EQ(dayNumberOf(-1.25), -1);
    EXPECT_DOUBLE_EQ(timeOfDay(-1.25), 0.25);
    EXPECT_DOUBLE_EQ(dayCountAt(-1, 0.25), -1.25);
    EXPECT_DOUBLE_EQ(dayCountAt(45000, 0.75), 45000.75);
    const DayAndTime minutes = splitDayCount(45000 + 1439.7 / 1440, 1440); // 23:59:42 to the minute
    EXPECT_EQ(minutes.dayNumber, 45001);
    EXPECT_EQ(minutes.units, 0);
    EXPECT_EQ(splitDayCount(45000.5, 1440).units, 720);
}

// An invalid month has 0 days. A day past the end of the month runs on into the next one.
TEST(DayCount, MonthsHaveTheirLengthAndADayPastTheEndRunsOn) {
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 4), 30);
    EXPECT_EQ(daysInMonth(2023, 13), 0);
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_FALSE(isLeapYear(2100));
    EXPECT_EQ(dayNumber(2023, 4, 31), dayNumber(2023, 5, 1));
}

// The time is printed only when the count has a fraction.
TEST(DayCount, DatesAsTextShowTheTimeOnlyWhenThereIsOne) {
    EXPECT_EQ(formatDateTime(45000), "15/03/2023");
    EXPECT_EQ(formatDateTime(45000.5), "15/03/2023 12:00:00");
    EXPECT_EQ(formatDateTime(-1.25), "29/12/1899 06:00:00");
}

} // namespace
} // namespace est03::base
