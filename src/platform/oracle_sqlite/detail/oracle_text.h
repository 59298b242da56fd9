// Oracle's conversions between numbers, dates and text, shared by the SQL functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace est03::oracle_sqlite::detail {

// A number as Oracle prints it without a format: 10 -> "10", 1.5 -> "1.5", 0.5 -> ".5", -0.5 -> "-.5".
// Writes into `buffer` (at least 32 bytes) and returns the length.
int formatPlainNumber(double value, char* buffer, char decimalChar = '.');

// Oracle's implicit text -> number conversion: blanks around, optional sign, digits with one decimal
// character, optional exponent. std::nullopt when the text is not a number.
std::optional<double> parseNumber(std::string_view text, char decimalChar = '.');

// Rounding half away from zero and truncation toward zero at `digits` decimals (negative digits round
// to tens, hundreds...). Both first undo the binary representation error of decimal values (2.675,
// 0.29) that Oracle's decimal numbers do not have.
double roundDecimal(double value, int digits);
double truncDecimal(double value, int digits);

// Whether a TO_CHAR format is a number format (9, 0, separators, S, FM) rather than a date format.
bool isNumberFormat(std::string_view format);

// TO_CHAR(number, format); throws EngineError for an invalid format. `decimalChar` and `groupChar`
// stand for D and G.
std::string formatNumber(double value, std::string_view format, char decimalChar = '.', char groupChar = ',');

// TO_CHAR(date, format) and TO_DATE(text, format) for the formats dd, mm, yyyy, yy, rr, hh24, hh, mi, ss
// (any case) with the separators copied; text in double quotes is copied as is.
std::string formatDate(double dayCount, std::string_view format);
double parseDate(std::string_view text, std::string_view format);

// TRUNC(date, format): DD, MM/MON/MONTH, YYYY/YEAR/YY/Y, Q, HH/HH24, MI.
double truncDate(double dayCount, std::string_view format);

} // namespace est03::oracle_sqlite::detail
