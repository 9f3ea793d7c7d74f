/*
 * Hands each kiosk's command either to the poll waiting for it or to a one-slot queue, with one
 * mutex over both tables. A send goes through deliver, which fires a waiting completion or stores
 * the command; a poll goes through wait, which takes a stored command or registers a completion
 * and starts its timer. A poll is ended by removing it from the table first, so whichever of send,
 * timer, withdrawal or newer poll gets the lock first fires it and the others find nothing.
 * Completions run after the lock is released, so one may call back into the centre without
 * deadlock.
 */
#include "server/KioskCommandCenter.h"

#include <algorithm>
#include <asio/steady_timer.hpp>
#include <vector>

#include "platform/Log.h"

namespace mevo {
namespace {

// Far beyond any poll (routes cap waits at 30 s), short of overflowing the timer's clock.
constexpr std::int64_t kLongestWaitSeconds = 1'000'000'000;

}  // namespace

std::shared_ptr<KioskCommandCenter> KioskCommandCenter::create(asio::any_io_executor timers,
                                                               std::shared_ptr<const SteadyClock> clock, Limits limits) {
    // The constructor is private, out of reach of std::make_shared. Shared ownership is required:
    // weak_from_this in startTimer would otherwise be empty and no poll would ever time out.
    return std::shared_ptr<KioskCommandCenter>(new KioskCommandCenter(std::move(timers), std::move(clock), limits));
}

KioskCommandCenter::KioskCommandCenter(asio::any_io_executor timers, std::shared_ptr<const SteadyClock> clock,
                                       Limits limits)
    : timers_(std::move(timers)), clock_(std::move(clock)), limits_(limits) {}

// The caller holds mutex_ and fires the returned completion only after releasing it. The
// completion is moved out first because the erase destroys the waiter.
KioskCommandCenter::Completion KioskCommandCenter::removeWaiterLocked(std::map<std::string, Waiter>::iterator waiter) {
    auto completion = std::move(waiter->second.completion);
    if (const auto count = waitingPerAddress_.find(waiter->second.address);
        count != waitingPerAddress_.end() && --count->second == 0) {
        // Dropping a count that reaches zero keeps the map to addresses with a poll waiting: 2
        // falls to 1 and stays, 1 falls to 0 and goes.
        waitingPerAddress_.erase(count);
    }
    waiters_.erase(waiter);
    return completion;
}

KioskCommandCenter::~KioskCommandCenter() {
    std::map<std::string, Waiter> waiting;
    {
        std::lock_guard lock(mutex_);
        // By now the last shared owner is gone, so timers still running fail to lock their weak
        // pointer and cannot fire these completions a second time.
        waiting.swap(waiters_);
        waitingPerAddress_.clear();
    }
    for (auto& [kioskId, waiter] : waiting) waiter.completion(std::nullopt);
}

void KioskCommandCenter::send(KioskCommand command, const std::string& kioskId) {
    deliver(std::move(command), kioskId, Queueing::replace);
}

void KioskCommandCenter::sendUnlessOtherPending(KioskCommand command, const std::string& kioskId) {
    deliver(std::move(command), kioskId, Queueing::keepOtherType);
}

void KioskCommandCenter::deliver(KioskCommand command, const std::string& kioskId, Queueing queueing) {
    Completion waiter;
    std::optional<std::string> kept;
    {
        std::lock_guard lock(mutex_);
        // A kiosk never has a waiting poll and a queued command together: wait empties the queue
        // slot before registering, and a send that finds a poll does not queue. The queueing mode
        // therefore matters only when no poll waits.
        if (const auto it = waiters_.find(kioskId); it != waiters_.end()) {
            waiter = removeWaiterLocked(it);
        } else if (const auto queued = pending_.find(kioskId);
                   queueing == Queueing::keepOtherType && queued != pending_.end() &&
                   queued->second.command.type != command.type &&
                   clock_->now() - queued->second.queuedAt < kPendingLifetime) {
            // Another type queued 59 s ago is kept; at 60 s it counts as stale and is replaced.
            // The type is copied so that the log line can use it after the lock is released.
            kept = queued->second.command.type;
        } else {
            // Replacing also restarts the 60 s. The command is copied here because the log line
            // below still reads its type.
            pending_.insert_or_assign(kioskId, Pending{command, clock_->now()});
        }
    }
    if (waiter) {
        // Logged before the call, since the move may leave the command's type empty.
        logInfo("COMMAND pushed to " + kioskId + ": " + command.type);
        waiter(std::move(command));
    } else if (kept) {
        logInfo("COMMAND kept for " + kioskId + ": " + *kept + " (" + command.type + " not queued)");
    } else {
        logInfo("COMMAND queued for " + kioskId + ": " + command.type);
    }
}

std::optional<KioskCommand> KioskCommandCenter::takePending(const std::string& kioskId) {
    std::lock_guard lock(mutex_);
    return takePendingLocked(kioskId);
}

std::optional<KioskCommand> KioskCommandCenter::takePendingLocked(const std::string& kioskId) {
    const auto it = pending_.find(kioskId);
    if (it == pending_.end()) return std::nullopt;
    auto [command, queuedAt] = std::move(it->second);
    // Erased before the age check, so a stale command leaves the queue too and no command is
    // handed out twice.
    pending_.erase(it);
    // A stale command is dropped, not delivered: the staff member who sent it has moved on.
    if (clock_->now() - queuedAt >= kPendingLifetime) return std::nullopt;
    // A structured binding is not moved implicitly on return; without std::move the command would
    // be copied.
    return std::move(command);
}

std::optional<KioskCommandCenter::Token> KioskCommandCenter::wait(const std::string& kioskId, const std::string& address,
                                                                  std::int64_t seconds, Completion completion) {
    std::optional<KioskCommand> ready;
    Completion displaced;
    bool surplus = false;
    bool budgetLine = false;
    Token token = 0;
    {
        // The pending check and the registration share one hold of the lock, so a command
        // sent in between either is found pending or finds this poll.
        std::lock_guard lock(mutex_);
        ready = takePendingLocked(kioskId);
        if (!ready) {
            // A kiosk's newer poll always ends its older one, so a kiosk is never locked out
            // by its own poll from before a relaunch.
            if (const auto it = waiters_.find(kioskId); it != waiters_.end()) displaced = removeWaiterLocked(it);
            // Counted after the kiosk's older poll is removed, so polling again takes no extra
            // place. With a limit of 4 and four kiosks waiting at one address, one of them asking
            // again counts 3 and gets in, while a fifth kiosk counts 4 and is answered at once.
            const auto fromAddress = waitingPerAddress_.find(address);
            surplus = waiters_.size() >= limits_.waiting ||
                      (fromAddress != waitingPerAddress_.end() && fromAddress->second >= limits_.waitingPerAddress);
            if (surplus) {
                const auto now = clock_->now();
                // The first refusal is logged, then at most one a minute, so a flood of polls
                // cannot flood the log.
                budgetLine = !lastBudgetLine_ || now - *lastBudgetLine_ >= std::chrono::minutes(1);
                if (budgetLine) lastBudgetLine_ = now;
            } else {
                // Tokens start at 1 and are not reused, which lets endPoll tell a kiosk's polls
                // apart.
                token = ++nextToken_;
                waiters_.emplace(kioskId, Waiter{token, std::move(completion), address});
                ++waitingPerAddress_[address];
            }
        }
    }
    if (displaced) displaced(std::nullopt);
    if (ready || surplus) {
        if (budgetLine) {
            logError("COMMAND long polls over their budget (" + std::to_string(limits_.waiting) + " in all, " +
                     std::to_string(limits_.waitingPerAddress) + " per address); answering at once");
        }
        // Serves both cases: ready holds the command, or is empty for a poll over the budget. The
        // completion was not moved from on either path.
        completion(std::move(ready));
        return std::nullopt;
    }
    // A send may end the poll before this line runs. The timer then finds no matching token, and
    // the caller may receive the token of a poll already over.
    startTimer(kioskId, token, seconds);
    return token;
}

void KioskCommandCenter::timeout(const std::string& kioskId, Token token) { endPoll(kioskId, token); }

void KioskCommandCenter::withdraw(const std::string& kioskId, Token token) { endPoll(kioskId, token); }

void KioskCommandCenter::endPoll(const std::string& kioskId, Token token) {
    Completion waiter;
    {
        std::lock_guard lock(mutex_);
        const auto it = waiters_.find(kioskId);
        // The kiosk id alone is not enough: if poll 8 has displaced poll 7, the timer of 7 still
        // fires and must leave 8 waiting.
        if (it == waiters_.end() || it->second.token != token) return;
        waiter = removeWaiterLocked(it);
    }
    waiter(std::nullopt);
}

std::size_t KioskCommandCenter::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

void KioskCommandCenter::startTimer(const std::string& kioskId, Token token, std::int64_t seconds) {
    // A negative wait becomes 0. Even then asio does not run the handler inside async_wait, so the
    // timeout comes through the executor.
    const auto duration = std::chrono::seconds(std::clamp<std::int64_t>(seconds, 0, kLongestWaitSeconds));
    // The timer keeps itself alive through its own handler until it fires; the centre is
    // held weakly, so a timer outliving it does nothing.
    auto timer = std::make_shared<asio::steady_timer>(timers_, duration);
    timer->async_wait([timer, weak = weak_from_this(), kioskId, token](const std::error_code&) {
        if (const auto self = weak.lock()) self->timeout(kioskId, token);
    });
}

}  // namespace mevo
