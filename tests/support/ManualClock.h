#pragma once

#include <atomic>
#include <chrono>

#include "platform/Clock.h"
#include "platform/SteadyClock.h"

namespace mevo::testing {

// A clock that moves only when the test says so.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint(std::chrono::seconds(1741183629))) : now_(start.time_since_epoch().count()) {}
    TimePoint now() const override { return TimePoint(TimePoint::duration(now_.load())); }
    void set(TimePoint time) { now_ = time.time_since_epoch().count(); }
    void advance(std::chrono::nanoseconds by) {
        now_ += std::chrono::duration_cast<TimePoint::duration>(by).count();
    }

private:
    std::atomic<TimePoint::rep> now_;
};

// A steady clock that moves only when the test says so.
class ManualSteadyClock final : public SteadyClock {
public:
    TimePoint now() const override { return TimePoint(TimePoint::duration(now_.load())); }
    void advance(std::chrono::nanoseconds by) {
        now_ += std::chrono::duration_cast<TimePoint::duration>(by).count();
    }

private:
    std::atomic<TimePoint::rep> now_{TimePoint::duration(std::chrono::hours(1)).count()};
};

// A local time point for the given calendar fields (uses the process's TZ).
Clock::TimePoint localTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);

}  // namespace mevo::testing
