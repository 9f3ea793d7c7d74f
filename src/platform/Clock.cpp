/*
 * Provides the shared system clock and converts between time points and seconds counted from 2001;
 * Unix second 978307260 becomes 60.0 and back.
 */
#include "platform/Clock.h"

namespace mevo {

std::shared_ptr<const Clock> systemClock() {
    static const auto clock = std::make_shared<const SystemClock>();
    return clock;
}

double secondsSinceReferenceDate(Clock::TimePoint time) {
    const auto sinceUnix = std::chrono::duration<double>(time.time_since_epoch()).count();
    return sinceUnix - kReferenceDateUnixSeconds;
}

Clock::TimePoint fromSecondsSinceReferenceDate(double seconds) {
    const auto sinceUnix = std::chrono::duration<double>(seconds + kReferenceDateUnixSeconds);
    // The cast drops any fraction finer than the clock's tick.
    return Clock::TimePoint(std::chrono::duration_cast<Clock::TimePoint::duration>(sinceUnix));
}

}  // namespace mevo
