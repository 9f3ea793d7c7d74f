#pragma once

#include <chrono>
#include <memory>

namespace mevo {

// Monotonic time for ages and waits (how long a command has been queued), apart from the
// wall clock: a clock change must not make a command younger or older. Injectable so tests
// move it instead of sleeping.
class SteadyClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~SteadyClock() = default;
    virtual TimePoint now() const = 0;
};

class SystemSteadyClock final : public SteadyClock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

std::shared_ptr<const SteadyClock> systemSteadyClock();

}  // namespace mevo
