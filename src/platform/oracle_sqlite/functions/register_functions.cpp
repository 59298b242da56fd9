// Registers the Oracle built-ins of every family on a connection.
#include "detail/functions/function_support.h"

namespace est03::oracle_sqlite::detail {

void registerOracleFunctions(sqlite3* db, ConnectionState* state) {
    // The families are registered in this order; if two families use the same name for the same
    // argument count, SQLite keeps the registration that comes later.
    const std::span<const FunctionSpec> families[] = {
        comparisonFunctions(), numberFunctions(),     dateFunctions(),
        textFunctions(),       conversionFunctions(), regularExpressionFunctions(),
        sessionFunctions(),
    };
    for (const auto& family : families)
        for (const FunctionSpec& f : family) {
            const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
            // A negative minimum becomes a single registration with nArg -1. SQLite uses it for
            // any argument count that has no exact registration of its own.
            if (f.minArgs < 0) {
                sqlite3_create_function_v2(db, f.name, -1, flags, state, f.run, nullptr, nullptr, nullptr);
                continue;
            }
            // Otherwise there is one registration per allowed count, so SQLite rejects other
            // counts; for example, SUBSTR 2..3 gives two entries. The first failure throws with
            // the connection's message.
            for (int n = f.minArgs; n <= f.maxArgs; ++n)
                if (sqlite3_create_function_v2(db, f.name, n, flags, state, f.run, nullptr, nullptr,
                                               nullptr) != SQLITE_OK)
                    throw EngineError(sqlite3_errmsg(db));
        }
}

} // namespace est03::oracle_sqlite::detail
