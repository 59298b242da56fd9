// QDateTime and day counts, the one conversion every Qt layer uses (the screen's date fields, the page
// header, the command line's date options, the plug-in's clock).
#include "platform/report/date_time.h"

#include "platform/base/day_count.h"

#include "report_test_support.h"

#include <gtest/gtest.h>

using est03::base::dayCount;
using est03::report::dateTimeFromDays;
using est03::report::daysFromDateTime;
using est03::report::test_support::TimeZone;

namespace {

TEST(DateTime, TheCalendarDateAndTimeOfADayCountInEveryZone) {
    // São Paulo kept local mean time in 1899 (UTC-3:06:28): a date-time worked out by adding seconds to
    // day 0 comes out 6 minutes 28 seconds late in 2026 there.
    for (const char* zone : {"UTC", "America/Sao_Paulo", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        const TimeZone tz(zone);
        const double days = dayCount(2026, 12, 9, 8, 15);
        EXPECT_EQ(dateTimeFromDays(days), QDateTime(QDate(2026, 12, 9), QTime(8, 15)));
        EXPECT_EQ(daysFromDateTime(QDateTime(QDate(2026, 12, 9), QTime(8, 15))), days);
        // A summer date: the wall-clock time stays what the day count says.
        EXPECT_EQ(dateTimeFromDays(dayCount(2026, 7, 1, 23, 30)),
                  QDateTime(QDate(2026, 7, 1), QTime(23, 30)));
    }
}

TEST(DateTime, RoundsToTheUnitAskedFor) {
    struct Case {
        const char* label;
        double days;
        std::int64_t unitsPerDay;
        QDateTime expected;
    };
    const Case cases[] = {
        {"milliseconds kept", daysFromDateTime(QDateTime(QDate(2026, 3, 15), QTime(6, 0, 30, 250))),
         est03::report::kMillisecondsPerDay, QDateTime(QDate(2026, 3, 15), QTime(6, 0, 30, 250))},
        {"to the minute, down", dayCount(2026, 3, 15, 6, 0, 29), 24 * 60,
         QDateTime(QDate(2026, 3, 15), QTime(6, 0))},
        {"to the minute, up", dayCount(2026, 3, 15, 6, 0, 30), 24 * 60,
         QDateTime(QDate(2026, 3, 15), QTime(6, 1))},
        {"up into the next day", dayCount(2026, 3, 15, 23, 59, 45), 24 * 60,
         QDateTime(QDate(2026, 3, 16), QTime(0, 0))},
        {"before day 0 the time still runs forward", -1.25, est03::report::kMillisecondsPerDay,
         QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateTimeFromDays(c.days, c.unitsPerDay), c.expected) << c.label;
}

} // namespace
