#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/SteadyClock.h"
#include "state/PasswordWaits.h"

namespace mevo {

class AppSettings;
class SettingsWriter;

// The wrong entries at one password lock. Each wrong entry makes the lock wait before the
// next try: 1 s, doubling per wrong entry up to 30 s; a right entry starts over. Guessing a
// short password by hand stays slow, and staff who mistype once barely notice.
class PasswordAttempts {
public:
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    // `changed` runs after every entry (the locks keep the count with the settings).
    explicit PasswordAttempts(std::shared_ptr<const SteadyClock> clock, std::function<void()> changed = {});

    // How long the lock still waits; zero when it takes an entry now.
    std::chrono::milliseconds remainingWait() const;
    int wrongEntries() const { return wrongEntries_; }
    void wrongEntry();
    void rightEntry();
    // Takes up a count and wait kept from an earlier run; the wait is held to kLongestWait.
    void restore(int wrongEntries, std::chrono::milliseconds wait);

private:
    std::shared_ptr<const SteadyClock> clock_;
    std::function<void()> changed_;
    int wrongEntries_ = 0;
    SteadyClock::TimePoint waitUntil_{};
};

// Where the locks keep their counts between runs: read from the settings at the start,
// written through the settings writer (never on the UI thread) after every entry. The wall
// clock turns a wait into a moment that outlives the process.
struct PasswordLockStore {
    std::shared_ptr<AppSettings> settings;
    SettingsWriter* writer = nullptr;
    std::shared_ptr<const Clock> wallClock = systemClock();
};

// Every lock's attempts, kept by the desktop app so that closing a sheet or a window never
// forgets them, and, given a store, neither does a relaunch. UI thread only.
class PasswordLocks {
public:
    explicit PasswordLocks(std::shared_ptr<const SteadyClock> clock = systemSteadyClock(), PasswordLockStore store = {});

    // The attempts of the lock named `lock`; the reference stays valid as long as this object.
    PasswordAttempts& attempts(const std::string& lock);

private:
    PasswordAttempts& emplace(const std::string& lock);
    void save();

    std::shared_ptr<const SteadyClock> clock_;
    PasswordLockStore store_;
    std::map<std::string, PasswordAttempts> locks_;
};

}  // namespace mevo
