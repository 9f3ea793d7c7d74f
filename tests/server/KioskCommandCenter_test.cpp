#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server/KioskCommandCenter.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

KioskCommand command(const std::string& type) { return KioskCommand{type, std::nullopt, std::nullopt}; }

// What one poll received; `count` catches a second fire.
struct PollResult {
    int count = 0;
    std::optional<KioskCommand> command;
};

class KioskCommandCenterTest : public ::testing::Test {
protected:
    // A poll whose completion records into its own slot.
    // Results are shared with the completion: a poll still waiting at the end of a test ends
    // when the fixture's centre goes, after the test's locals.
    // Each kiosk from an address of its own unless one is given.
    std::optional<KioskCommandCenter::Token> poll(const std::string& kioskId, std::int64_t seconds,
                                                  const std::shared_ptr<PollResult>& into,
                                                  const std::optional<std::string>& address = std::nullopt) {
        return center->wait(kioskId, address.value_or("address of " + kioskId), seconds,
                            [into](std::optional<KioskCommand> received) {
            ++into->count;
            into->command = std::move(received);
        });
    }

    asio::io_context io;  // the timers' loop; run only where a test wants them to fire
    std::shared_ptr<testing::ManualSteadyClock> clock = std::make_shared<testing::ManualSteadyClock>();
    std::shared_ptr<KioskCommandCenter> center = KioskCommandCenter::create(io.get_executor(), clock);
};

TEST_F(KioskCommandCenterTest, ASendReachesTheWaitingPollAndLeavesNothingPending) {
    testing::LogCapture log;
    auto first = std::make_shared<PollResult>();
    ASSERT_TRUE(poll("K", 30, first));
    EXPECT_EQ(first->count, 0);
    EXPECT_EQ(center->waitingCount(), 1u);

    center->send(command("relaunch"), "K");
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->command, command("relaunch"));
    EXPECT_EQ(center->waitingCount(), 0u);
    EXPECT_EQ(center->takePending("K"), std::nullopt);
    EXPECT_EQ(log.count("COMMAND pushed to K: relaunch"), 1);
    EXPECT_EQ(log.count("COMMAND queued"), 0);
}

TEST_F(KioskCommandCenterTest, OfTwoQueuedCommandsOnlyTheSecondIsDelivered) {
    testing::LogCapture log;
    center->send(command("returnToIdle"), "K");
    center->send(KioskCommand{"startCode", "ABC", std::nullopt}, "K");
    EXPECT_EQ(log.count("COMMAND queued for K: returnToIdle"), 1);
    EXPECT_EQ(log.count("COMMAND queued for K: startCode"), 1);

    auto result = std::make_shared<PollResult>();
    EXPECT_EQ(poll("K", 30, result), std::nullopt);  // answered at once, nothing left waiting
    EXPECT_EQ(result->count, 1);
    EXPECT_EQ(result->command, (KioskCommand{"startCode", "ABC", std::nullopt}));
    EXPECT_EQ(center->takePending("K"), std::nullopt);
    EXPECT_EQ(center->waitingCount(), 0u);
}

TEST_F(KioskCommandCenterTest, AHintNeverDisplacesAnotherQueuedCommand) {
    testing::LogCapture log;
    for (const char* type : {"applySettings", "relaunch", "returnToIdle"}) {
        const std::string kiosk = std::string("K-") + type;
        center->send(command(type), kiosk);
        center->sendUnlessOtherPending(command("mirrorFast"), kiosk);
        EXPECT_EQ(log.count("COMMAND kept for " + kiosk + ": " + type + " (mirrorFast not queued)"), 1);
        EXPECT_EQ(center->takePending(kiosk), command(type)) << type;
    }
    EXPECT_EQ(log.count("COMMAND queued for K-relaunch: mirrorFast"), 0);

    // Nothing queued, the same type queued, or a lapsed command: the hint is queued.
    center->sendUnlessOtherPending(command("mirrorFast"), "idle");
    EXPECT_EQ(center->takePending("idle"), command("mirrorFast"));
    center->send(command("mirrorFast"), "same");
    center->sendUnlessOtherPending(command("mirrorFast"), "same");
    EXPECT_EQ(log.count("COMMAND queued for same: mirrorFast"), 2);
    EXPECT_EQ(center->takePending("same"), command("mirrorFast"));
    center->send(command("relaunch"), "lapsed");
    clock->advance(60s);
    center->sendUnlessOtherPending(command("mirrorFast"), "lapsed");
    EXPECT_EQ(center->takePending("lapsed"), command("mirrorFast"));

    // A waiting poll takes the hint at once.
    auto result = std::make_shared<PollResult>();
    ASSERT_TRUE(poll("waiting", 30, result));
    center->sendUnlessOtherPending(command("mirrorFast"), "waiting");
    EXPECT_EQ(result->command, command("mirrorFast"));
    EXPECT_EQ(log.count("COMMAND pushed to waiting: mirrorFast"), 1);
}

TEST_F(KioskCommandCenterTest, ACommandIsDeliveredOnlyWithinSixtySeconds) {
    center->send(command("relaunch"), "young");
    center->send(command("relaunch"), "old");
    clock->advance(59900ms);
    EXPECT_EQ(center->takePending("young"), command("relaunch"));
    clock->advance(100ms);
    EXPECT_EQ(center->takePending("old"), std::nullopt);

    // A poll finding only a stale command drops it and waits.
    center->send(command("mirrorFast"), "K");
    clock->advance(61s);
    auto result = std::make_shared<PollResult>();
    EXPECT_TRUE(poll("K", 30, result));
    EXPECT_EQ(result->count, 0);
    EXPECT_EQ(center->waitingCount(), 1u);
}

TEST_F(KioskCommandCenterTest, ASecondPollEndsTheFirstWithoutACommand) {
    auto first = std::make_shared<PollResult>(), second = std::make_shared<PollResult>();
    ASSERT_TRUE(poll("K", 30, first));
    ASSERT_TRUE(poll("K", 30, second));
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->command, std::nullopt);
    EXPECT_EQ(second->count, 0);

    center->send(command("relaunch"), "K");
    EXPECT_EQ(second->command, command("relaunch"));
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(second->count, 1);
}

TEST_F(KioskCommandCenterTest, PollsOfDifferentKiosksAreIndependent) {
    auto a = std::make_shared<PollResult>(), b = std::make_shared<PollResult>();
    ASSERT_TRUE(poll("A", 30, a));
    ASSERT_TRUE(poll("B", 30, b));
    center->send(command("relaunch"), "B");
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(b->command, command("relaunch"));
    EXPECT_EQ(center->waitingCount(), 1u);
}

TEST_F(KioskCommandCenterTest, AStaleTokenLeavesTheNewerPollWaiting) {
    auto first = std::make_shared<PollResult>(), second = std::make_shared<PollResult>();
    const auto token = poll("K", 30, first);
    ASSERT_TRUE(token);
    center->send(command("relaunch"), "K");
    ASSERT_TRUE(poll("K", 30, second));

    center->timeout("K", *token);  // the first poll's timer, late
    center->withdraw("K", *token);
    EXPECT_EQ(second->count, 0);
    EXPECT_EQ(center->waitingCount(), 1u);
    EXPECT_EQ(first->count, 1);
}

TEST_F(KioskCommandCenterTest, ARealTimerEndsItsPollAndNotANewerOne) {
    auto first = std::make_shared<PollResult>(), second = std::make_shared<PollResult>();
    ASSERT_TRUE(poll("K", 0, first));  // its timer is due at once, but the loop has not run yet
    ASSERT_TRUE(poll("K", 30, second));
    EXPECT_EQ(first->count, 1);  // displaced

    io.poll();  // the first timer fires now and finds a newer token
    EXPECT_EQ(second->count, 0);
    EXPECT_EQ(center->waitingCount(), 1u);

    auto third = std::make_shared<PollResult>();
    ASSERT_TRUE(poll("L", -5, third));
    for (int turns = 0; third->count == 0 && turns < 1000; ++turns) io.run_one_for(20ms);
    EXPECT_EQ(third->count, 1);
    EXPECT_EQ(third->command, std::nullopt);
}

TEST_F(KioskCommandCenterTest, AZeroWaitTakesAPendingCommand) {
    center->send(command("returnToIdle"), "K");
    auto result = std::make_shared<PollResult>();
    EXPECT_EQ(poll("K", 0, result), std::nullopt);
    EXPECT_EQ(result->command, command("returnToIdle"));
}

TEST_F(KioskCommandCenterTest, AWithdrawnPollLetsTheNextSendQueue) {
    testing::LogCapture log;
    auto gone = std::make_shared<PollResult>(), next = std::make_shared<PollResult>();
    const auto token = poll("K", 30, gone);
    ASSERT_TRUE(token);
    center->withdraw("K", *token);
    EXPECT_EQ(gone->count, 1);
    EXPECT_EQ(gone->command, std::nullopt);

    center->send(command("relaunch"), "K");
    EXPECT_EQ(log.count("COMMAND queued for K: relaunch"), 1);
    EXPECT_EQ(log.count("COMMAND pushed"), 0);
    EXPECT_EQ(poll("K", 30, next), std::nullopt);
    EXPECT_EQ(next->command, command("relaunch"));
}

TEST_F(KioskCommandCenterTest, DestroyingTheCenterEndsWaitingPolls) {
    auto result = std::make_shared<PollResult>();
    ASSERT_TRUE(poll("K", 30, result));
    center.reset();
    EXPECT_EQ(result->count, 1);
    EXPECT_EQ(result->command, std::nullopt);
    io.poll();  // the orphaned timer finds no centre
}

TEST_F(KioskCommandCenterTest, AKioskIdIsLoggedOnOneLine) {
    testing::LogCapture log;
    center->send(command("relaunch"), "K\nFAKE");
    EXPECT_EQ(log.count("COMMAND queued for K\\nFAKE: relaunch"), 1);
    EXPECT_EQ(log.count("FAKE"), 1);
}

// Senders and pollers on several threads: every poll ends once, no command is delivered
// twice or out of order, and the last command sent to a kiosk (which nothing can replace)
// is either delivered or still queued: no send slips between a poll's check and its wait.
TEST_F(KioskCommandCenterTest, ConcurrentSendsAndPollsLoseNothing) {
    constexpr int kKiosks = 4;
    constexpr int kSendsPerKiosk = 300;
    std::mutex mutex;
    std::map<std::string, std::vector<int>> delivered;
    std::atomic<bool> sendersDone = false;
    std::vector<std::thread> senders, pollers;
    for (int k = 0; k < kKiosks; ++k) {
        const auto kioskId = "K" + std::to_string(k);
        senders.emplace_back([&, kioskId] {
            for (int i = 0; i < kSendsPerKiosk; ++i) {
                center->send(command(std::to_string(i)), kioskId);
                if (i % 8 == 0) std::this_thread::yield();
            }
        });
        pollers.emplace_back([&, kioskId] {
            while (!sendersDone) {
                auto ended = std::make_shared<std::atomic<int>>(0);
                center->wait(kioskId, kioskId, 30, [&, kioskId, ended](std::optional<KioskCommand> received) {
                    if (received) {
                        std::lock_guard lock(mutex);
                        delivered[kioskId].push_back(std::stoi(received->type));
                    }
                    ++*ended;
                });
                for (int spin = 0; spin < 100000 && *ended == 0 && !sendersDone; ++spin) std::this_thread::yield();
                EXPECT_LE(ended->load(), 1);
            }
        });
    }
    for (auto& thread : senders) thread.join();
    sendersDone = true;
    for (auto& thread : pollers) thread.join();

    std::lock_guard lock(mutex);
    for (int k = 0; k < kKiosks; ++k) {
        const auto kioskId = "K" + std::to_string(k);
        SCOPED_TRACE(kioskId);
        const auto& received = delivered[kioskId];
        EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
        EXPECT_EQ(std::adjacent_find(received.begin(), received.end()), received.end());
        const auto queued = center->takePending(kioskId);
        const bool lastDelivered = !received.empty() && received.back() == kSendsPerKiosk - 1;
        EXPECT_NE(lastDelivered, queued == command(std::to_string(kSendsPerKiosk - 1)));
    }
    center.reset();  // its last polls end before `delivered` goes
}

// Made-up kiosk ids cannot make polls hold connections without end: past the budget in all
// or of one address a poll is answered at once, with no command, while the polls already
// waiting keep their place and their commands.
TEST_F(KioskCommandCenterTest, PollsPastTheirBudgetAreAnsweredAtOnceAndTheEarlierOnesKeepWaiting) {
    testing::LogCapture log;
    center = KioskCommandCenter::create(io.get_executor(), clock, KioskCommandCenter::Limits{6, 2});
    struct Case {
        std::string kioskId;
        std::string address;
        bool waits;
    };
    const std::vector<Case> cases = {
        {"A1", "10.0.0.1", true},
        {"A2", "10.0.0.1", true},
        {"A3", "10.0.0.1", false},  // a third from one address
        {"A1", "10.0.0.1", true},   // the same kiosk again: ends its own older poll, takes its place
        {"B1", "10.0.0.2", true},
        {"B2", "10.0.0.2", true},
        {"C1", "10.0.0.3", true},
        {"C2", "10.0.0.3", true},   // six waiting: the budget in all
        {"D1", "10.0.0.4", false},
    };
    std::vector<std::shared_ptr<PollResult>> results;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.kioskId + " from " + each.address);
        results.push_back(std::make_shared<PollResult>());
        EXPECT_EQ(poll(each.kioskId, 30, results.back(), each.address).has_value(), each.waits);
        EXPECT_EQ(results.back()->count, each.waits ? 0 : 1);
        EXPECT_EQ(results.back()->command, std::nullopt);
    }
    EXPECT_EQ(results[0]->count, 1);  // A1's first poll, ended by its second
    EXPECT_EQ(center->waitingCount(), 6u);
    EXPECT_EQ(log.count("ERROR COMMAND long polls over their budget (6 in all, 2 per address); answering at once"), 1);

    // A queued command is still handed to a poll past the budget.
    center->send(command("relaunch"), "D1");
    auto late = std::make_shared<PollResult>();
    EXPECT_EQ(poll("D1", 30, late, "10.0.0.4"), std::nullopt);
    EXPECT_EQ(late->command, command("relaunch"));

    // The earliest polls get their commands, and a poll that ends frees its place.
    center->send(command("returnToIdle"), "A2");
    EXPECT_EQ(results[1]->command, command("returnToIdle"));
    auto third = std::make_shared<PollResult>();
    EXPECT_TRUE(poll("A3", 30, third, "10.0.0.1"));
    EXPECT_EQ(third->count, 0);
}

}  // namespace
}  // namespace mevo
