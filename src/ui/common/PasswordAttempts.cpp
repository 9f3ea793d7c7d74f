#include "ui/common/PasswordAttempts.h"

#include <algorithm>

namespace mevo {

PasswordAttempts::PasswordAttempts(std::shared_ptr<const SteadyClock> clock) : clock_(std::move(clock)) {}

std::chrono::milliseconds PasswordAttempts::remainingWait() const {
    const auto now = clock_->now();
    if (now >= waitUntil_) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(waitUntil_ - now);
}

void PasswordAttempts::wrongEntry() {
    ++wrongEntries_;
    // Past five doublings the wait is at its cap; the shift never grows beyond that.
    const int doublings = std::min(wrongEntries_ - 1, 5);
    const auto wait = std::min(kFirstWait * (1 << doublings), kLongestWait);
    waitUntil_ = clock_->now() + wait;
}

void PasswordAttempts::rightEntry() {
    wrongEntries_ = 0;
    waitUntil_ = {};
}

PasswordLocks::PasswordLocks(std::shared_ptr<const SteadyClock> clock) : clock_(std::move(clock)) {}

PasswordAttempts& PasswordLocks::attempts(const std::string& lock) {
    return locks_.try_emplace(lock, clock_).first->second;
}

}  // namespace mevo
