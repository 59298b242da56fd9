// The engine's clock, read by SYSDATE: the local wall clock, or a moment tests pin.
#include "platform/oracle_sqlite/oracle_sqlite.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace est03::oracle_sqlite {

namespace {
std::mutex clockMutex;
std::optional<double> pinnedClock;
} // namespace

void pinClock(std::optional<double> dayCount) {
    std::lock_guard lock(clockMutex);
    pinnedClock = dayCount;
}

double now() {
    {
        std::lock_guard lock(clockMutex);
        if (pinnedClock)
            return *pinnedClock;
    }
    const auto wall = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    localtime_r(&seconds, &local);
    return base::dayCount(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec); // SYSDATE has whole seconds
}

} // namespace est03::oracle_sqlite
