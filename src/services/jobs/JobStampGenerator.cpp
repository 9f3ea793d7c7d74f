/*
 * Turns clock readings into stamps that keep rising: a reading not above the last stamp is raised
 * to one past it, under the mutex, and formatted once the lock is released.
 */
#include "services/jobs/JobStampGenerator.h"

#include <chrono>
#include <limits>

#include "platform/DateFormat.h"

namespace mevo {

JobStampGenerator::JobStampGenerator(std::shared_ptr<const Clock> clock)
    : clock_(std::move(clock)), lastMilliseconds_(std::numeric_limits<std::int64_t>::min()) {}

JobStampGenerator& JobStampGenerator::shared() {
    static JobStampGenerator generator(systemClock());
    return generator;
}

std::string JobStampGenerator::nextStamp() {
    using namespace std::chrono;
    std::int64_t milliseconds = floor<std::chrono::milliseconds>(clock_->now().time_since_epoch()).count();
    {
        std::lock_guard lock(mutex_);
        // With 1000 as the last value, readings of 1000 and 990 become 1001 and 1002.
        if (milliseconds <= lastMilliseconds_) milliseconds = lastMilliseconds_ + 1;
        lastMilliseconds_ = milliseconds;
    }
    return jobStampFormatter().format(Clock::TimePoint(std::chrono::milliseconds(milliseconds)));
}

std::string JobStampGenerator::nextOrderId() { return "ORD-" + nextStamp(); }

}  // namespace mevo
