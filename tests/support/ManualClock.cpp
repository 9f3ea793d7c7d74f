/*
 * Turns local calendar fields into a time point through mktime. A tm_isdst of -1 lets the library
 * decide about summer time, and milliseconds are added last because tm lacks them.
 */
#include "support/ManualClock.h"

#include <ctime>

namespace mevo::testing {

Clock::TimePoint localTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    return Clock::TimePoint(std::chrono::seconds(seconds)) + std::chrono::milliseconds(millisecond);
}

}  // namespace mevo::testing
