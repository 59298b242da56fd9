// The process clock that SQL's SYSDATE reads on every engine: the local wall clock, or a moment tests
// pin so that "today" in a report is the same on every run.
#pragma once

#include <optional>

namespace est03::base {

// Pins the clock to a day count (days since 30/12/1899, fraction = time); std::nullopt returns to the
// local wall clock.
void pinClock(std::optional<double> dayCount);

// The pinned moment, or the local wall clock in whole seconds.
double now();

// The pinned moment, if any (an engine on a server keeps its session clock in step with it).
std::optional<double> pinnedClock();

} // namespace est03::base
