#pragma once

#include <chrono>
#include <memory>

namespace mevo {

// Wall-clock source shared by the logger and the runtime state, so tests can move time
// (past midnight, past a retention window) instead of waiting.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

std::shared_ptr<const Clock> systemClock();

// Seconds since 1 January 2001 00:00:00 UTC: the reference epoch of stored kiosk times.
double secondsSinceReferenceDate(Clock::TimePoint time);
Clock::TimePoint fromSecondsSinceReferenceDate(double seconds);
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

}  // namespace mevo
