// The date-times of values and parameters are the day counts of platform/base/day_count.h; this door
// gives them under the data access layer's name.
#pragma once

#include "platform/base/day_count.h"

namespace est03::sql {

using base::CivilDateTime;
using base::civilFromDayCount;
using base::dayCount;
using base::daysInMonth;
using base::formatDateTime;

} // namespace est03::sql
