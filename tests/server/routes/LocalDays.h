#pragma once

#include <ctime>
#include <string>

namespace mevo::testing {

// The local calendar day `daysBefore` days before today, "yyyy-MM-dd", as a reader of the
// reply computes it.
inline std::string localDay(int daysBefore = 0) {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_mday -= daysBefore;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    const std::time_t then = std::mktime(&day);
    localtime_r(&then, &day);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

}  // namespace mevo::testing
