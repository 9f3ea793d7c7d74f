#pragma once

#include <asio/any_io_executor.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "models/KioskCommand.h"
#include "platform/SteadyClock.h"

namespace mevo {

// Waiting polls in all and per peer address (a kiosk waits on one; a few leave room for
// kiosks behind one address).
struct KioskPollLimits {
    std::size_t waiting = 1024;
    std::size_t waitingPerAddress = 4;
};

// Carries staff commands to kiosks, which cannot be called and must ask: through a long poll
// (wait) or their session report (takePending). Per kiosk it keeps at most one undelivered
// command, for 60 s, and at most one waiting poll; a command sent while a poll waits goes to
// that poll at once. Waiting polls have a budget of their own, well below the server's
// connection cap, and a few per address: a poll past either is answered at once without a
// command, so polls with made-up kiosk ids cannot hold the connections everyone needs.
//
// One per process, made at start and handed to the routes: it outlives server restarts.
// Every operation may be called from any thread. A waiting poll holds no thread: it is a
// token and a one-shot completion, removed from the table before it fires and fired outside
// the lock. Each wait starts one timer on `timers` that calls timeout(); timers are never
// cancelled, and a timer whose poll has already ended finds another token and does nothing.
class KioskCommandCenter : public std::enable_shared_from_this<KioskCommandCenter> {
public:
    using Token = std::int64_t;
    // Fired exactly once: with the command delivered, or none when the wait ended without one.
    using Completion = std::function<void(std::optional<KioskCommand>)>;

    static constexpr std::chrono::seconds kPendingLifetime{60};

    using Limits = KioskPollLimits;

    static std::shared_ptr<KioskCommandCenter> create(asio::any_io_executor timers,
                                                      std::shared_ptr<const SteadyClock> clock = systemSteadyClock(),
                                                      Limits limits = Limits());
    // Ends the polls still waiting, without a command.
    ~KioskCommandCenter();
    KioskCommandCenter(const KioskCommandCenter&) = delete;
    KioskCommandCenter& operator=(const KioskCommandCenter&) = delete;

    // To the kiosk's waiting poll ("COMMAND pushed to"), else queued for its next ask,
    // replacing a command already queued ("COMMAND queued for").
    void send(KioskCommand command, const std::string& kioskId);
    // As send, but a live queued command of another type stays queued and this one is
    // dropped ("COMMAND kept for"): a hint such as "mirrorFast" must not cost a kiosk the
    // relaunch or settings that staff sent it between two of its polls.
    void sendUnlessOtherPending(KioskCommand command, const std::string& kioskId);
    // Removes the queued command; returns it when it was queued less than 60 s ago.
    std::optional<KioskCommand> takePending(const std::string& kioskId);
    // A queued command completes at once (returns none). Otherwise the poll waits, ending an
    // older poll of the same kiosk without a command, until a send, its timer (`seconds`; zero
    // or less: at once) or a newer poll; returns its token. A poll past the budget in all or
    // of its peer `address` completes at once without a command (returns none).
    std::optional<Token> wait(const std::string& kioskId, const std::string& address, std::int64_t seconds,
                              Completion completion);
    // The timer of poll `token` ran out. Nothing when that poll has already ended.
    void timeout(const std::string& kioskId, Token token);
    // The client of poll `token` has gone: the poll ends without a command, so a later send
    // queues its command for the kiosk's next ask instead of losing it to a dead socket.
    void withdraw(const std::string& kioskId, Token token);

    // Polls waiting now (for tests and benchmarks).
    std::size_t waitingCount() const;

private:
    struct Pending {
        KioskCommand command;
        SteadyClock::TimePoint queuedAt;
    };
    struct Waiter {
        Token token;
        Completion completion;
        std::string address;
    };

    KioskCommandCenter(asio::any_io_executor timers, std::shared_ptr<const SteadyClock> clock, Limits limits);

    std::optional<KioskCommand> takePendingLocked(const std::string& kioskId);
    enum class Queueing { replace, keepOtherType };
    void deliver(KioskCommand command, const std::string& kioskId, Queueing queueing);
    void endPoll(const std::string& kioskId, Token token);
    // Takes a waiter off the table, and off its address's count (under the lock).
    Completion removeWaiterLocked(std::map<std::string, Waiter>::iterator waiter);
    void startTimer(const std::string& kioskId, Token token, std::int64_t seconds);

    const asio::any_io_executor timers_;
    const std::shared_ptr<const SteadyClock> clock_;
    const Limits limits_;

    mutable std::mutex mutex_;  // guards everything below
    std::map<std::string, Pending> pending_;
    std::map<std::string, Waiter> waiters_;
    std::map<std::string, std::size_t> waitingPerAddress_;
    Token nextToken_ = 0;
    std::optional<SteadyClock::TimePoint> lastBudgetLine_;
};

}  // namespace mevo
