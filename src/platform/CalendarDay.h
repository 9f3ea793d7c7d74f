#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace mevo {

// A day of the Gregorian calendar as it is seen in one time zone.
struct CalendarDay {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};

// The day on which `time` falls in the zone with the given ICU/Olson id ("Pacific/Auckland");
// none when the calendar cannot be made. An unknown id reads as UTC, as ICU does.
std::optional<CalendarDay> calendarDayIn(Clock::TimePoint time, std::string_view zoneId);

// The machine's time zone id as ICU detects it (TZ first, then /etc/localtime).
std::string currentTimeZoneId();

}  // namespace mevo
