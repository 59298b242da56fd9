/*
 * Checks how the sql Value type converts between its kinds. Numbers, integers, nulls and day-count
 * date-times are turned into text, and text, numbers, nulls and blobs are read back as doubles,
 * integers, day counts and blobs. Input that does not fit throws ConversionError, whose message is
 * checked word for word where it matters. Each case builds a fresh value through a static factory
 * and reads it through one accessor, so no state passes between cases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/day_count.h"
#include "platform/sql/value.h"

using est03::base::dayCount;
using est03::sql::ConversionError;
using est03::sql::Value;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// Text is always in fixed notation with a full stop: 1e20 is spelled out as 21 digits, 1e-7 as
// seven decimal places, and negative zero prints as "0" with no sign.
TEST(ValueText, NumbersAsTextHaveNoExponentAndAFullStop) {
    const std::pair<double, const char*> cases[] = {
        {1500, "1500"},
        {2.5, "2.5"},
        {-0.125, "-0.125"},
        {0.1, "0.1"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {123456.789, "123456.789"},
        {-0.0, "0"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(Value::number(number).asText(), text) << number;
    EXPECT_EQ(Value::integer(-42).asText(), "-42");
    // Null reads as an empty string here, while the numeric accessors read it as zero.
    EXPECT_EQ(Value::null().asText(), "");
}

// Per these cases, day 0 is 30/12/1899 and day 2 is 01/01/1900; for a negative count the whole
// part counts back and the fraction is still the time of day, so -1.25 is 29/12/1899 at 06:00.
TEST(ValueText, DateTimesShowTheTimeOnlyWhenNotMidnight) {
    EXPECT_EQ(Value::dateTime(dayCount(2024, 2, 29)).asText(), "29/02/2024");
    EXPECT_EQ(Value::dateTime(dayCount(2024, 2, 29, 13, 5, 9)).asText(), "29/02/2024 13:05:09");
    EXPECT_EQ(Value::dateTime(0).asText(), "30/12/1899");
    EXPECT_EQ(Value::dateTime(2).asText(), "01/01/1900");
    EXPECT_EQ(Value::dateTime(-1.25).asText(), "29/12/1899 06:00:00");
    // a hair before midnight is midnight of the next day, not 23:59:60
    EXPECT_EQ(Value::dateTime(dayCount(2024, 12, 31) + 0.9999999999).asText(), "01/01/2025");
}

// Either a comma or a full stop is the decimal separator, but only one of them, and digits may be
// missing on one side of it but not on both ("." fails); exponents, hex and grouping blanks are
// refused.
TEST(ValueNumber, TextAcceptsSignDigitsAndOneSeparator) {
    const std::pair<const char*, double> good[] = {
        {"12", 12},   {"-3", -3},         {"+7", 7},   {"2.5", 2.5},
        {"2,5", 2.5}, {"-0,125", -0.125}, {".5", 0.5}, {"5.", 5},
    };
    for (const auto& [text, number] : good)
        EXPECT_DOUBLE_EQ(Value::text(text).asDouble(), number) << text;

    for (const char* bad : {"abc", "", "1.2.3", "1,2.3", "1e5", "12a", "-", ".", "0x10", "1 000"})
        EXPECT_THAT([bad] { Value::text(bad).asDouble(); },
                    ThrowsMessage<ConversionError>(
                        StrEq("'" + std::string(bad) + "' is not a valid floating point value")));
}

// Text must hold a whole number with no separator at all, so "2,0" fails even though its value is
// whole, while a number is rounded (11.6 to 12, -2.4 to -2) and throws when it lies outside the
// integer range.
TEST(ValueNumber, IntegersFromTextHaveNoDecimals) {
    EXPECT_EQ(Value::text("-15").asInteger(), -15);
    for (const char* bad : {"1.5", "2,0", "x", ""})
        EXPECT_THAT(
            [bad] { Value::text(bad).asInteger(); },
            ThrowsMessage<ConversionError>(StrEq("'" + std::string(bad) + "' is not a valid integer value")));
    // numbers round to the nearest integer
    EXPECT_EQ(Value::number(11.6).asInteger(), 12);
    EXPECT_EQ(Value::number(-2.4).asInteger(), -2);
    EXPECT_THROW(Value::number(1e300).asInteger(), ConversionError);
}

// Null reads as zero for every numeric and date kind, and as an empty blob; a default-constructed
// Value is null.
TEST(ValueNumber, NullIsZeroAndEmpty) {
    EXPECT_EQ(Value::null().asInteger(), 0);
    EXPECT_EQ(Value::null().asDouble(), 0.0);
    EXPECT_EQ(Value::null().asDateTime(), 0.0);
    EXPECT_TRUE(Value::null().asBlob().empty());
    EXPECT_TRUE(Value().isNull());
}

// Text dates are day/month/year with an optional hh:mm or hh:mm:ss; impossible dates, year-first
// order, hour 25 and words throw, and a number passes through unchanged as a day count.
TEST(ValueDate, TextDatesAndNumbersConvertToDayCounts) {
    EXPECT_DOUBLE_EQ(Value::text("01/01/1900").asDateTime(), 2);
    EXPECT_DOUBLE_EQ(Value::text("15/03/2025 06:00").asDateTime(), dayCount(2025, 3, 15, 6));
    EXPECT_DOUBLE_EQ(Value::text("15/03/2025 06:00:30").asDateTime(), dayCount(2025, 3, 15, 6, 0, 30));
    EXPECT_DOUBLE_EQ(Value::number(45000.5).asDateTime(), 45000.5);
    for (const char* bad : {"31/02/2025", "2025-03-15", "15/03/2025 25:00", "hoje"})
        EXPECT_THROW(Value::text(bad).asDateTime(), ConversionError) << bad;
}

// A blob keeps its bytes but cannot be read as a number, and text cannot be read as a blob.
TEST(ValueBlob, BlobsAreNotNumbers) {
    const Value b = Value::blob({0x42, 0x4d});
    EXPECT_EQ(b.asBlob().size(), 2u);
    EXPECT_THROW(b.asDouble(), ConversionError);
    EXPECT_THROW(Value::text("x").asBlob(), ConversionError);
}

} // namespace
