#include "platform/oracle_sqlite/oracle_sqlite.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <mutex>

namespace est03::oracle_sqlite {

sqlite3* openDatabase(const std::string& path, bool create) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw EngineError(message + ": " + path);
    }
    install(db);
    return db;
}

void install(sqlite3*) {}
void uninstall(sqlite3*) {}

std::string storageName(std::string_view schema, std::string_view object) {
    std::string name;
    name.reserve(schema.size() + object.size() + 1);
    for (char c : schema) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name += '.';
    for (char c : object) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::vector<std::string> translate(sqlite3*, std::string_view oracleSql) { return {std::string(oracleSql)}; }

void executeScript(sqlite3* db, std::string_view script) {
    char* error = nullptr;
    std::string text(script);
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "error";
        sqlite3_free(error);
        throw EngineError(message);
    }
}

void createRoutine(sqlite3*, std::string_view, RoutineKind, const std::vector<std::string>&, std::string_view) {}
void declarePrivateTable(sqlite3*, std::string_view, std::string_view, std::string_view) {}
void setSessionUser(sqlite3*, std::string_view) {}

namespace {
std::mutex clockMutex;
std::optional<double> pinned;
}  // namespace

void pinClock(std::optional<double> dayCount) {
    std::lock_guard lock(clockMutex);
    pinned = dayCount;
}

double dayCountFromDate(int year, int month, int day, int hour, int minute, int second) {
    // days from civil (Howard Hinnant), relative to 1899-12-30
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = era * 146097L + static_cast<long>(doe) - 719468L;  // since 1970-01-01
    return static_cast<double>(days + 25569) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

double now() {
    {
        std::lock_guard lock(clockMutex);
        if (pinned) return *pinned;
    }
    return 25569.0;
}

}  // namespace est03::oracle_sqlite
