#pragma once

#include <string>

#include "platform/Clock.h"

namespace mevo {

// Formats a time point in one fixed pattern. Local-time patterns use the machine's zone as
// it is when the text is made; formatting holds no shared mutable state, so one formatter
// serves every thread at once.
class DateFormatter {
public:
    enum class Pattern {
        logTimestamp,  // "yyyy-MM-dd HH:mm:ss", local
        dayStamp,      // "yyyy-MM-dd", local
        jobStamp,      // "yyyy-MM-dd_HH-mm-ss.SSS", local
        iso8601Utc,    // "yyyy-MM-ddTHH:mm:ssZ", UTC
    };

    explicit constexpr DateFormatter(Pattern pattern) : pattern_(pattern) {}
    std::string format(Clock::TimePoint time) const;

private:
    Pattern pattern_;
};

const DateFormatter& logTimestampFormatter();
const DateFormatter& dayStampFormatter();
const DateFormatter& jobStampFormatter();
const DateFormatter& iso8601Formatter();

}  // namespace mevo
