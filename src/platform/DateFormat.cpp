/*
 * Renders time points as text in one of four fixed layouts. format() splits the time into whole
 * seconds and milliseconds, breaks the seconds into UTC or local fields, and prints them with the
 * layout's pattern. The four accessors hand out shared constant formatters that live as long as
 * the program.
 */
#include "platform/DateFormat.h"

#include <cstdio>
#include <ctime>

namespace mevo {

std::string DateFormatter::format(Clock::TimePoint time) const {
    using namespace std::chrono;
    // Floor, not truncate: times before 1970 must still land in the right second.
    const auto sinceEpochMs = floor<milliseconds>(time.time_since_epoch()).count();
    auto seconds = static_cast<std::time_t>(sinceEpochMs / 1000);
    auto millis = static_cast<int>(sinceEpochMs % 1000);
    // Division rounds toward zero, so times before 1970 need a borrow: -1 ms gives 0 s and -1 ms,
    // corrected to -1 s and 999 ms, which is 23:59:59.999 on the last day of 1969.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::tm parts{};
    // The _r variants fill the caller's struct instead of a static one, so threads can format at
    // the same time.
    if (pattern_ == Pattern::iso8601Utc) {
        gmtime_r(&seconds, &parts);
    } else {
        localtime_r(&seconds, &parts);
    }
    char buffer[48];
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    const int year = parts.tm_year + 1900;
    const int month = parts.tm_mon + 1;
    switch (pattern_) {
    case Pattern::logTimestamp:
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, parts.tm_mday,
                      parts.tm_hour, parts.tm_min, parts.tm_sec);
        break;
    case Pattern::dayStamp:
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, parts.tm_mday);
        break;
    case Pattern::jobStamp:
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d_%02d-%02d-%02d.%03d", year, month, parts.tm_mday,
                      parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
        break;
    case Pattern::iso8601Utc:
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, parts.tm_mday,
                      parts.tm_hour, parts.tm_min, parts.tm_sec);
        break;
    }
    return buffer;
}

const DateFormatter& logTimestampFormatter() {
    static constexpr DateFormatter formatter(DateFormatter::Pattern::logTimestamp);
    return formatter;
}

const DateFormatter& dayStampFormatter() {
    static constexpr DateFormatter formatter(DateFormatter::Pattern::dayStamp);
    return formatter;
}

const DateFormatter& jobStampFormatter() {
    static constexpr DateFormatter formatter(DateFormatter::Pattern::jobStamp);
    return formatter;
}

const DateFormatter& iso8601Formatter() {
    static constexpr DateFormatter formatter(DateFormatter::Pattern::iso8601Utc);
    return formatter;
}

}  // namespace mevo
