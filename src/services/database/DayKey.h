#pragma once

#include <optional>
#include <string>

#include "platform/Clock.h"

namespace mevo {

// The day an analytics query asks about: the given "yyyy-MM-dd", or today in local time.
std::string dayOrToday(const std::optional<std::string>& day);

// Local calendar days as "yyyy-MM-dd" by `clock`: today, and the day `days` calendar days
// earlier (counted on the calendar, so a daylight-saving change never skips or repeats a day).
std::string todayKey(const Clock& clock);
std::string dayKeyDaysBefore(const Clock& clock, int days);

}  // namespace mevo
