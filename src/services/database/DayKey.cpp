#include "services/database/DayKey.h"

#include <chrono>
#include <ctime>

#include "platform/DateFormat.h"

namespace mevo {

std::string dayOrToday(const std::optional<std::string>& day) {
    // The stored stamps come from SQLite's own clock, so today is read from the same wall clock.
    return day ? *day : dayStampFormatter().format(std::chrono::system_clock::now());
}

std::string todayKey(const Clock& clock) { return dayStampFormatter().format(clock.now()); }

std::string dayKeyDaysBefore(const Clock& clock, int days) {
    const std::time_t now = std::chrono::system_clock::to_time_t(clock.now());
    std::tm local{};
    localtime_r(&now, &local);
    // Noon of the earlier calendar day: mktime normalises the day of the month, and noon
    // stays inside that day whatever a daylight-saving change does to the hours.
    local.tm_mday -= days;
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return dayStampFormatter().format(std::chrono::system_clock::from_time_t(std::mktime(&local)));
}

}  // namespace mevo
