// What Oracle keeps per session, as functions of the connection: named session values (with the NLS
// settings the conversions read), the user, and raising an application error.
#include "detail/functions/function_support.h"
#include "detail/tokens.h"

#include <cstdio>
#include <memory>

namespace est03::oracle_sqlite::detail {

// ORA_SESSION_GET(name) -> the value last set under name (without case) on this connection, else NULL.
// Its user data is the anchor that keeps the connection state alive.
void sessionGet(sqlite3_context* context, int, sqlite3_value** argv) {
    auto& state = **static_cast<std::shared_ptr<ConnectionState>*>(sqlite3_user_data(context));
    const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!name)
        return sqlite3_result_null(context);
    const auto it = state.session.find(base::upperAscii(name));
    if (it == state.session.end())
        return sqlite3_result_null(context);
    sqlite3_result_value(context, it->second);
}

// ORA_SESSION_SET(name, value) -> NULL; keeps value under name (without case) for this connection.
// NLS_NUMERIC_CHARACTERS (',.') sets the decimal and group characters of the conversions.
void sessionSet(sqlite3_context* context, int, sqlite3_value** argv) {
    auto& state = *static_cast<ConnectionState*>(sqlite3_user_data(context));
    const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!name)
        return sqlite3_result_error(context, "ORA_SESSION_SET: the name is NULL", -1);
    sqlite3_value* copy = sqlite3_value_dup(argv[1]);
    if (!copy)
        return sqlite3_result_error_nomem(context);
    auto [it, inserted] = state.session.try_emplace(base::upperAscii(name), copy);
    if (!inserted) {
        sqlite3_value_free(it->second);
        it->second = copy;
    }
    if (it->first == "NLS_NUMERIC_CHARACTERS") {
        const auto* characters = reinterpret_cast<const char*>(sqlite3_value_text(copy));
        const bool valid = characters && characters[0] && characters[1];
        state.decimalChar = valid ? characters[0] : '.';
        state.groupChar = valid ? characters[1] : ',';
    }
    sqlite3_result_null(context);
}

// USER -> the database user of this connection: the one the host logged in as, NULL before it did (the
// personality knows no user of its own). The translator writes USER as ORA_USER().
void sessionUser(sqlite3_context* context, int, sqlite3_value**) {
    const auto& state = *static_cast<ConnectionState*>(sqlite3_user_data(context));
    if (state.user.empty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, state.user.c_str(), static_cast<int>(state.user.size()),
                            SQLITE_TRANSIENT);
}

namespace {

// RAISE_APPLICATION_ERROR(code, message) -> fails the statement with "ORA-<|code|>: message".
void fnRaiseApplicationError(sqlite3_context* context, int, sqlite3_value** argv) {
    double code = 0;
    if (!numberOf(context, argv[0], code))
        return;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "ORA-%05lld: ", static_cast<long long>(std::fabs(std::trunc(code))));
    const std::string message =
        prefix + std::string(isNull(argv[1]) ? std::string_view() : textOf(context, argv[1]));
    sqlite3_result_error(context, message.c_str(), -1);
}

constexpr FunctionSpec functions[] = {
    {"RAISE_APPLICATION_ERROR", 2, 2, fnRaiseApplicationError, false},
};

} // namespace

std::span<const FunctionSpec> sessionFunctions() {
    return functions;
}

} // namespace est03::oracle_sqlite::detail
