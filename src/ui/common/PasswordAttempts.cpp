#include "ui/common/PasswordAttempts.h"

#include <algorithm>
#include <limits>

#include "state/AppSettings.h"
#include "ui/common/SettingsWriter.h"

namespace mevo {

namespace {

using std::chrono::milliseconds;

std::int64_t millisSinceEpoch(Clock::TimePoint time) {
    return std::chrono::duration_cast<milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

PasswordAttempts::PasswordAttempts(std::shared_ptr<const SteadyClock> clock, std::function<void()> changed)
    : clock_(std::move(clock)), changed_(std::move(changed)) {}

milliseconds PasswordAttempts::remainingWait() const {
    const auto now = clock_->now();
    if (now >= waitUntil_) return milliseconds(0);
    return std::chrono::ceil<milliseconds>(waitUntil_ - now);
}

void PasswordAttempts::wrongEntry() {
    if (wrongEntries_ < std::numeric_limits<int>::max()) ++wrongEntries_;
    // Past five doublings the wait is at its cap; the shift never grows beyond that.
    const int doublings = std::min(wrongEntries_ - 1, 5);
    const auto wait = std::min(kFirstWait * (1 << doublings), kLongestWait);
    waitUntil_ = clock_->now() + wait;
    if (changed_) changed_();
}

void PasswordAttempts::rightEntry() {
    const bool hadAny = wrongEntries_ > 0;
    wrongEntries_ = 0;
    waitUntil_ = {};
    if (hadAny && changed_) changed_();
}

void PasswordAttempts::restore(int wrongEntries, milliseconds wait) {
    wrongEntries_ = std::max(wrongEntries, 0);
    // A wall clock set back must not lock staff out for longer than one wait.
    waitUntil_ = clock_->now() + std::clamp(wait, milliseconds(0), kLongestWait);
}

PasswordLocks::PasswordLocks(std::shared_ptr<const SteadyClock> clock, PasswordLockStore store)
    : clock_(std::move(clock)), store_(std::move(store)) {
    if (!store_.settings || !store_.wallClock) return;
    // An in-memory read: the settings file was loaded at launch.
    const auto now = millisSinceEpoch(store_.wallClock->now());
    for (const auto& [lock, wait] : storedPasswordWaits(*store_.settings)) {
        const auto count = static_cast<int>(std::min<std::int64_t>(wait.wrongEntries, std::numeric_limits<int>::max()));
        const auto left = wait.waitUntilMillis > now ? milliseconds(wait.waitUntilMillis - now) : milliseconds(0);
        emplace(lock).restore(count, left);
    }
}

PasswordAttempts& PasswordLocks::attempts(const std::string& lock) {
    const auto found = locks_.find(lock);
    return found != locks_.end() ? found->second : emplace(lock);
}

PasswordAttempts& PasswordLocks::emplace(const std::string& lock) {
    return locks_.try_emplace(lock, clock_, [this] { save(); }).first->second;
}

void PasswordLocks::save() {
    if (!store_.settings || !store_.writer || !store_.wallClock) return;
    PasswordWaits waits;
    const auto now = millisSinceEpoch(store_.wallClock->now());
    for (const auto& [lock, attempts] : locks_) {
        if (attempts.wrongEntries() == 0) continue;
        waits[lock] = {attempts.wrongEntries(), now + attempts.remainingWait().count()};
    }
    // The whole map each time: these locks are the key's only writer, and the writer keeps order.
    store_.writer->save(store_.writer, QStringLiteral("the password waits"),
                        [waits = std::move(waits)](AppSettings& settings) { return storePasswordWaits(settings, waits); });
}

}  // namespace mevo
