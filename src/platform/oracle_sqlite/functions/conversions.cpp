// Oracle's conversions between numbers, dates and text, with the session's NLS characters and formats.
#include "detail/functions/function_support.h"

#include <exception>

namespace est03::oracle_sqlite::detail {

namespace {

// TO_NUMBER(text [, fmt]) -> the number the text writes, with the session's decimal character; the
// format's group separators (',' or G) are skipped. ORA-01722 when the text is no number.
void fnToNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    if (isNumeric(argv[0]))
        return sqlite3_result_value(context, argv[0]);
    std::string_view text = textOf(context, argv[0]);
    std::string withoutGroups;
    if (argc > 1 && !isNull(argv[1])) {
        // Group separators of the format are not part of the number: ',' stands for itself, G for the
        // session's group character.
        const std::string_view format = textOf(context, argv[1]);
        const bool comma = format.find(',') != std::string_view::npos;
        const bool g = format.find_first_of("Gg") != std::string_view::npos;
        const char group = connectionStateOf(context)->groupChar;
        if (comma || g) {
            for (char c : text)
                if (!((comma && c == ',' && decimalCharOf(context) != ',') || (g && c == group)))
                    withoutGroups += c;
            text = withoutGroups;
        }
    }
    const auto parsed = parseNumber(text, decimalCharOf(context));
    if (!parsed)
        return invalidNumber(context);
    resultNumber(context, *parsed);
}

// TO_CHAR(n | date [, fmt]) -> n written the Oracle way, or formatted by a number format ('09',
// '9G990D00') or a date format ('dd/mm/yyyy hh24:mi').
void fnToChar(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    if (argc == 1) {
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
            return sqlite3_result_value(context, argv[0]);
        return resultText(context, textOf(context, argv[0]));
    }
    const std::string format(textOf(context, argv[1]));
    double value = 0;
    if (!numberOf(context, argv[0], value))
        return;
    try {
        if (isNumberFormat(format)) {
            const char decimal = decimalCharOf(context);
            resultText(context, formatNumber(value, format, decimal, connectionStateOf(context)->groupChar));
        } else {
            resultText(context, formatDate(value, format));
        }
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// TO_DATE(text [, fmt]) -> the date the text writes in fmt (the session's NLS_DATE_FORMAT, else
// 'dd/mm/yyyy hh24:mi:ss').
void fnToDate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(context);
    if (isNumeric(argv[0]))
        return sqlite3_result_value(context, argv[0]);
    const std::string text(textOf(context, argv[0]));
    std::string format = "dd/mm/yyyy hh24:mi:ss";
    if (argc > 1)
        format = textOf(context, argv[1]);
    else if (const auto* state = connectionStateOf(context)) {
        const auto it = state->session.find("NLS_DATE_FORMAT");
        if (it != state->session.end() && sqlite3_value_type(it->second) == SQLITE_TEXT)
            format = reinterpret_cast<const char*>(sqlite3_value_text(it->second));
    }
    try {
        resultNumber(context, parseDate(text, format));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

constexpr FunctionSpec functions[] = {
    {"TO_NUMBER", 1, 2, fnToNumber, true},
    {"TO_CHAR", 1, 2, fnToChar, true},
    {"TO_DATE", 1, 2, fnToDate, true},
};

} // namespace

std::span<const FunctionSpec> conversionFunctions() {
    return functions;
}

} // namespace est03::oracle_sqlite::detail
