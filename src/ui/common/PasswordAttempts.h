#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/SteadyClock.h"

namespace mevo {

// The wrong entries at one password lock. Each wrong entry makes the lock wait before the
// next try: 1 s, doubling per wrong entry up to 30 s; a right entry starts over. Guessing a
// short password by hand stays slow, and staff who mistype once barely notice.
class PasswordAttempts {
public:
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    explicit PasswordAttempts(std::shared_ptr<const SteadyClock> clock);

    // How long the lock still waits; zero when it takes an entry now.
    std::chrono::milliseconds remainingWait() const;
    void wrongEntry();
    void rightEntry();

private:
    std::shared_ptr<const SteadyClock> clock_;
    int wrongEntries_ = 0;
    SteadyClock::TimePoint waitUntil_{};
};

// Every lock's attempts, kept by the desktop app so that closing a sheet or a window never
// forgets them. UI thread only.
class PasswordLocks {
public:
    explicit PasswordLocks(std::shared_ptr<const SteadyClock> clock = systemSteadyClock());

    // The attempts of the lock named `lock`; the reference stays valid as long as this object.
    PasswordAttempts& attempts(const std::string& lock);

private:
    std::shared_ptr<const SteadyClock> clock_;
    std::map<std::string, PasswordAttempts> locks_;
};

}  // namespace mevo
