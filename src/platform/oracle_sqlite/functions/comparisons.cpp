// Oracle's comparison and NULL functions. Values compare as Oracle compares them: a number against a
// text converts the text, and NULL (or '') matches only NULL where DECODE says so.
#include "detail/functions/function_support.h"

namespace est03::oracle_sqlite::detail {

namespace {

bool sameValue(sqlite3_context* context, sqlite3_value* a, sqlite3_value* b) {
    const bool nullA = isNull(a), nullB = isNull(b);
    if (nullA || nullB)
        return nullA && nullB;
    const bool numA = isNumeric(a), numB = isNumeric(b);
    if (numA && numB)
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    if (numA || numB) {
        const auto parsed = parseNumber(textOf(context, numA ? b : a), decimalCharOf(context));
        if (parsed)
            return *parsed == sqlite3_value_double(numA ? a : b);
    }
    // At most one of the two is a FLOAT here, so the two views never share the conversion buffer.
    return textOf(context, a) == textOf(context, b);
}

// DECODE(expr, search, result [, search, result]... [, default]) -> the result of the first search
// equal to expr (NULL equals NULL), else default, else NULL.
void fnDecode(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 3)
        return sqlite3_result_error(context, "ORA-00938: not enough arguments for function DECODE", -1);
    int i = 1;
    for (; i + 1 < argc; i += 2)
        if (sameValue(context, argv[0], argv[i]))
            return sqlite3_result_value(context, argv[i + 1]);
    if (i < argc)
        return sqlite3_result_value(context, argv[i]);
    sqlite3_result_null(context);
}

// NVL(expr, replacement) -> expr, or replacement when expr is NULL or ''.
void fnNvl(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_value(context, isNull(argv[0]) ? argv[1] : argv[0]);
}

// NVL2(expr, ifNotNull, ifNull) -> ifNotNull when expr is neither NULL nor '', else ifNull.
void fnNvl2(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_value(context, isNull(argv[0]) ? argv[2] : argv[1]);
}

// The first argument decides: a number compares all as numbers (ORA-01722 for a text that is none),
// a text compares all as texts, byte by byte.
void extreme(sqlite3_context* context, int argc, sqlite3_value** argv, bool greatest) {
    if (argc == 0)
        return sqlite3_result_error(context, "ORA-00938: not enough arguments for function", -1);
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    if (isNumeric(argv[0])) {
        double best = 0;
        if (!numberOf(context, argv[0], best))
            return;
        int bestIndex = 0;
        for (int i = 1; i < argc; ++i) {
            double v = 0;
            if (!numberOf(context, argv[i], v))
                return;
            if (greatest ? v > best : v < best)
                best = v, bestIndex = i;
        }
        if (isNumeric(argv[bestIndex]))
            return sqlite3_result_value(context, argv[bestIndex]);
        return resultNumber(context, best);
    }
    std::string best(textOf(context, argv[0]));
    for (int i = 1; i < argc; ++i) {
        const std::string_view v = textOf(context, argv[i]);
        if (greatest ? v > best : v < best)
            best = v;
    }
    resultText(context, best);
}

// GREATEST(expr [, expr]...) -> the largest, compared as the first argument's type; NULL if any is NULL.
void fnGreatest(sqlite3_context* context, int argc, sqlite3_value** argv) {
    extreme(context, argc, argv, true);
}

// LEAST(expr [, expr]...) -> the smallest, compared as the first argument's type; NULL if any is NULL.
void fnLeast(sqlite3_context* context, int argc, sqlite3_value** argv) {
    extreme(context, argc, argv, false);
}

constexpr FunctionSpec functions[] = {
    {"DECODE", -1, -1, fnDecode, true},     {"NVL", 2, 2, fnNvl, true},       {"NVL2", 3, 3, fnNvl2, true},
    {"GREATEST", -1, -1, fnGreatest, true}, {"LEAST", -1, -1, fnLeast, true},
};

} // namespace

std::span<const FunctionSpec> comparisonFunctions() {
    return functions;
}

} // namespace est03::oracle_sqlite::detail
