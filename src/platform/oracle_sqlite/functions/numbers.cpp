// Oracle's number functions. Arguments given as text are converted the Oracle way (ORA-01722 when they
// are no number); integral results come back as integers.
#include "detail/functions/function_support.h"

#include <exception>

namespace est03::oracle_sqlite::detail {

namespace {

// TRUNC(n [, digits]) -> n cut toward zero at digits decimals (negative: tens, hundreds...);
// TRUNC(date, fmt) -> the date cut to the unit of a text format ('MM', 'YYYY', ...).
void fnTrunc(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(context, argv[0]);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const std::string_view format = textOf(context, argv[1]);
        if (!parseNumber(format)) {
            try {
                return resultNumber(context, truncDate(value, format));
            } catch (const std::exception& e) {
                return sqlite3_result_error(context, e.what(), -1);
            }
        }
    }
    double digits = 0;
    if (argc > 1 && !numberOf(context, argv[1], digits))
        return;
    resultNumber(context, truncDecimal(value, static_cast<int>(digits)));
}

// ROUND(n [, digits]) -> n rounded half away from zero at digits decimals (negative: tens, hundreds...).
void fnRound(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(context, argv[0]);
    double value = 0, digits = 0;
    if (!numberOf(context, argv[0], value))
        return;
    if (argc > 1 && !numberOf(context, argv[1], digits))
        return;
    resultNumber(context, roundDecimal(value, static_cast<int>(digits)));
}

template <double (*F)(double)> void unaryNumber(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    resultNumber(context, F(value));
}

// ABS(n) -> the magnitude of n.
double absolute(double v) {
    return std::fabs(v);
}

// FLOOR(n) -> the largest integer not above n.
double floorOf(double v) {
    return std::floor(v);
}

// CEIL(n) -> the smallest integer not below n.
double ceilOf(double v) {
    return std::ceil(v);
}

// SIGN(n) -> -1, 0 or 1.
void fnSign(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    sqlite3_result_int(context, value > 0 ? 1 : (value < 0 ? -1 : 0));
}

// MOD(m, n) -> the remainder of m / n with the sign of m; m itself when n is 0.
void fnMod(sqlite3_context* context, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        if (b == 0)
            return sqlite3_result_int64(context, a);
        if (b == -1)
            return sqlite3_result_int64(context, 0);
        return sqlite3_result_int64(context, a % b);
    }
    double a = 0, b = 0;
    if (!numberOf(context, argv[0], a) || !numberOf(context, argv[1], b))
        return;
    resultNumber(context, b == 0 ? a : std::fmod(a, b));
}

constexpr FunctionSpec functions[] = {
    {"TRUNC", 1, 2, fnTrunc, true},
    {"ROUND", 1, 2, fnRound, true},
    {"ABS", 1, 1, unaryNumber<absolute>, true},
    {"FLOOR", 1, 1, unaryNumber<floorOf>, true},
    {"CEIL", 1, 1, unaryNumber<ceilOf>, true},
    {"SIGN", 1, 1, fnSign, true},
    {"MOD", 2, 2, fnMod, true},
};

} // namespace

std::span<const FunctionSpec> numberFunctions() {
    return functions;
}

} // namespace est03::oracle_sqlite::detail
