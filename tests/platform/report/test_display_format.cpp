#include "detail/display_format.h"
#include "platform/base/day_count.h"
#include "platform/report/display_locale.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

using namespace est03::report;

namespace {

struct MaskCase {
    const char* label;
    QVariant value;
    const char* mask;
    bool isDate;
    const char* expected;
};

TEST(DisplayFormat, MasksUseTheBrazilianSeparators) {
    test_support::BrazilianLocale locale;
    const MaskCase cases[] = {
        {"kilograms", 1234.5, "#,0.000;-#,0.000", false, "1.234,500"},
        {"negative kilograms", -1234.5, "#,0.000;-#,0.000", false, "-1.234,500"},
        {"integer grouping", 1234567, "#,0;-#,0", false, "1.234.567"},
        {"negative integer", -12, "#,0;-#,0", false, "-12"},
        {"zero", 0, "#,0;-#,0", false, "0"},
        {"tiny negative rounds to plain zero", -0.0004, "#,0.000;-#,0.000", false, "0,000"},
        {"two decimals", 2.346, "#,0.00;-#,0.00", false, "2,35"},
        // Halves a double holds a hair below (1.00499999999999989), and a sum of weights that binary
        // arithmetic leaves there, round up as the decimals the database stores do.
        {"a decimal half held below it", 1.005, "#,0.00;-#,0.00", false, "1,01"},
        {"a negative decimal half", -2.675, "#,0.00;-#,0.00", false, "-2,68"},
        {"an average of summed weights", (26.0 + 26.002 + 26.008) / 2, "#,0.00;-#,0.00", false, "39,01"},
        {"a value just below the half", 1.00499, "#,0.00;-#,0.00", false, "1,00"},
        {"one decimal", 1512.26, "#,0.0;-#,0.0", false, "1.512,3"},
        {"numeric text", QStringLiteral("1234.5"), "#,0.000;-#,0.000", false, "1.234,500"},
        {"plain text ignores the mask", QStringLiteral("abc"), "#,0;-#,0", false, "abc"},
        {"null prints nothing", QVariant(), "#,0;-#,0", false, ""},
        {"day count as date", 45000.0, "dd/mm/yyyy", false, "15/03/2023"},
        {"day count with time", 45000.75, "dd/mm/yyyy hh:nn", false, "15/03/2023 18:00"},
        {"date column without mask", 45000.5, "", true, "15/03/2023"},
        {"QDateTime without mask", QDateTime(QDate(2024, 1, 2), QTime(3, 4)), "", false, "02/01/2024"},
        {"QDateTime with time mask", QDateTime(QDate(2024, 1, 2), QTime(3, 4)), "dd/mm/yyyy hh:nn", false,
         "02/01/2024 03:04"},
        {"day zero", 0.0, "dd/mm/yyyy", false, "30/12/1899"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromLatin1(c.mask), c.isDate), QString::fromUtf8(c.expected))
            << c.label;
}

// The session's language decides, whatever the process locale: Portuguese and Spanish write the
// decimal comma and the thousands full stop (also in four-digit numbers), English the reverse.
TEST(DisplayFormat, SeparatorsFollowTheSessionLanguageNotTheProcessLocale) {
    const QLocale previous;
    const QLocale previousDisplay = displayLocale();
    struct Caso {
        QLocale processo;
        QLocale sessao;
        const char* quilos;
        const char* caixas;
    };
    const Caso casos[] = {
        {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil), "9.717,619", "1.467"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Spanish, QLocale::Spain),
         "9.717,619", "1.467"},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English, QLocale::UnitedStates),
         "9,717.619", "1,467"},
    };
    for (const Caso& c : casos) {
        QLocale::setDefault(c.processo);
        setDisplayLocale(c.sessao);
        SCOPED_TRACE(c.sessao.name().toStdString());
        EXPECT_EQ(formatValue(9717.619, QStringLiteral("#,0.000;-#,0.000")), QString::fromLatin1(c.quilos));
        EXPECT_EQ(formatValue(1467, QStringLiteral("#,0;-#,0")), QString::fromLatin1(c.caixas));
    }
    QLocale::setDefault(previous);
    setDisplayLocale(previousDisplay);
}

// A date column prints the date and time the day count holds, in the users' zone and elsewhere: the
// first hour of 04/11/2018 never happened on São Paulo's clocks (summer time began at midnight), yet a
// box labelled then in the database prints as stored, not an hour later.
TEST(DisplayFormat, DayCountsPrintAsStoredInEveryZone) {
    struct Case {
        const char* label;
        QVariant value;
        const char* mask;
        const char* expected;
    };
    const Case cases[] = {
        {"a summer time's missing hour", est03::base::dayCount(2018, 11, 4, 0, 30), "dd/mm/yyyy hh:nn",
         "04/11/2018 00:30"},
        {"the hour a clock change repeats", est03::base::dayCount(2019, 2, 16, 23, 30), "dd/mm/yyyy hh:nn",
         "16/02/2019 23:30"},
        {"a winter date with seconds", est03::base::dayCount(2026, 7, 1, 6, 5, 9), "dd/mm/yy hh:nn:ss",
         "01/07/26 06:05:09"},
        {"the date alone", est03::base::dayCount(2026, 12, 17, 23, 59), "dd/mm/yyyy", "17/12/2026"},
        {"a QDate", QDate(2018, 11, 4), "dd/mm/yyyy hh:nn", "04/11/2018 00:00"},
    };
    for (const char* zone : {"America/Sao_Paulo", "UTC", "Europe/Berlin"}) {
        const test_support::TimeZone tz(zone);
        for (const Case& c : cases)
            EXPECT_EQ(formatValue(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.expected))
                << zone << ": " << c.label;
    }
}

TEST(DisplayFormat, DayCountsRoundTrip) {
    const QDateTime dt(QDate(2026, 12, 16), QTime(7, 30));
    EXPECT_EQ(dateTimeFromDays(daysFromDateTime(dt)), dt);
    EXPECT_DOUBLE_EQ(daysFromDateTime(QDateTime(QDate(1899, 12, 31), QTime(6, 0))), 1.25);
}

} // namespace
