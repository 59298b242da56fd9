/*
 * The pinned moment is state shared between threads, read and written only under clockMutex. now
 * asks pinnedClock first and otherwise turns the wall clock into local calendar fields and then a
 * day count.
 */
#include "platform/base/clock.h"

#include "platform/base/day_count.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace est03::base {

namespace {
std::mutex clockMutex;
std::optional<double> pinnedMoment;
} // namespace

void pinClock(std::optional<double> dayCount) {
    std::lock_guard lock(clockMutex);
    pinnedMoment = dayCount;
}

std::optional<double> pinnedClock() {
    std::lock_guard lock(clockMutex);
    return pinnedMoment;
}

double now() {
    if (const std::optional<double> pinned = pinnedClock())
        return *pinned;
    const auto wall = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    // localtime_r fills our own std::tm, so threads calling now at once do not share a result.
    localtime_r(&seconds, &local);
    return dayCount(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec); // SYSDATE has whole seconds
}

} // namespace est03::base
