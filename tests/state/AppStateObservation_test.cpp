/*
 * Counts how often AppState calls its observers for a given write, and pins what those observers
 * see. The table test gives each case a fresh state, prepares it, subscribes to one property, runs
 * one action and compares the number of calls. Calls last as long as the returned Subscription
 * lives, so each test keeps it in a variable. The later tests cover cancelling, a handle that
 * outlives its state, the 500-entry request log, the starting values and the thread that owns the
 * state.
 */
#include <gtest/gtest.h>

#include <set>

#include "state/AppState.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

using P = AppState::Property;

class AppStateObservationTest : public ::testing::Test {
protected:
    // Declared before `state` because members are initialised in declaration order and the state's
    // initialiser reads this pointer.
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    AppState state{clock};
};

// Two rules meet here. Plain values such as the port stay silent when an equal value is written,
// while kiosk sessions and the last cart tell on a rewrite even when nothing differs. A maintainer
// who adds an equality check to the second group, or drops one from the first, changes these
// counts.
TEST_F(AppStateObservationTest, NotificationsPerWrite) {
    const KioskSessionReport report{"k1", "ABC", "cart", {{"4x6", 1, 5.0}}, 5.0};
    RemotePrintJobSummary summary;
    summary.orderId = "ORD-1";
    summary.outcome = RemotePrintJobSummary::Outcome::failed("timeout");
    // Taken once and shared by the cases, so that writing it twice really writes an equal time.
    const auto now = clock->now();
    OrderRequest order;
    order.code = "ABC";

    using Step = std::function<void(AppState&)>;
    // For cases whose action must meet an untouched state.
    const Step nothing = [](AppState&) {};
    // `expected` counts only the calls made during `action`; whatever `setUp` writes happens
    // before the subscription exists.
    struct Case {
        const char* name;
        Step setUp;
        P property;
        Step action;
        int expected;
    };
    const Case cases[] = {
        {"equal isRunning write", [](AppState& s) { s.setIsRunning(true); }, P::isRunning,
         [](AppState& s) { s.setIsRunning(true); }, 0},
        {"changed isRunning write", nothing, P::isRunning, [](AppState& s) { s.setIsRunning(true); }, 1},
        {"equal port write", [](AppState& s) { s.setPort(8484); }, P::port, [](AppState& s) { s.setPort(8484); }, 0},
        {"equal start time", [&](AppState& s) { s.setStartTime(now); }, P::startTime,
         [&](AppState& s) { s.setStartTime(now); }, 0},
        {"same session rewritten", [&](AppState& s) { s.updateKioskSession(report); }, P::kioskSessions,
         [&](AppState& s) { s.updateKioskSession(report); }, 1},
        {"same sessions map written back", [&](AppState& s) { s.updateKioskSession(report); }, P::kioskSessions,
         [](AppState& s) { s.setKioskSessions(s.kioskSessions()); }, 1},
        {"placeholder over a session", [&](AppState& s) { s.updateKioskSession(report); }, P::kioskSessions,
         [](AppState& s) { s.addConnectingSession("k1"); }, 0},
        {"first request", nothing, P::requestLog, [](AppState& s) { s.recordRequest("GET", "/status", 200); }, 1},
        {"501st request appends and trims",
         [](AppState& s) {
             // Fills the log to exactly its limit. The action then adds entry 501, which is one
             // change, and drops the oldest, which is a second, hence the expected 2. With 499
             // entries here the action would only append and tell once.
             for (int i = 0; i < 500; ++i) s.recordRequest("GET", "/status", 200);
         },
         P::requestLog, [](AppState& s) { s.recordRequest("GET", "/status", 200); }, 2},
        {"re-inserted local kiosk id", [](AppState& s) { s.noteLocalKiosk("k1", "127.0.0.1"); }, P::localKioskIds,
         [](AppState& s) { s.noteLocalKiosk("k1", "::1"); }, 1},
        {"local kiosk from another machine", nothing, P::localKioskIds,
         [](AppState& s) { s.noteLocalKiosk("k1", "192.168.1.20"); }, 0},
        {"same ids written as a whole", [](AppState& s) { s.noteLocalKiosk("k1", "::1"); }, P::localKioskIds,
         [](AppState& s) { s.setLocalKioskIds({"k1"}); }, 0},
        {"clearing no watched kiosks", nothing, P::watchedKiosks, [](AppState& s) { s.clearWatchedKiosks(); }, 0},
        {"same watch time", [&](AppState& s) { s.setWatchedKiosk("k1", now); }, P::watchedKiosks,
         [&](AppState& s) { s.setWatchedKiosk("k1", now); }, 0},
        {"new watch time", [&](AppState& s) { s.setWatchedKiosk("k1", now); }, P::watchedKiosks,
         [&](AppState& s) { s.setWatchedKiosk("k1", now + std::chrono::seconds(1)); }, 1},
        {"equal last job", [&](AppState& s) { s.setRemotePrintLastJob(summary); }, P::remotePrintLastJob,
         [&](AppState& s) { s.setRemotePrintLastJob(summary); }, 0},
        {"failure with another message", [&](AppState& s) { s.setRemotePrintLastJob(summary); }, P::remotePrintLastJob,
         [&](AppState& s) {
             // Differs from the stored summary in the failure message alone, "refused" against
             // "timeout", so the comparison has to look inside the outcome and not just at its
             // kind or the order id.
             auto other = summary;
             other.outcome = RemotePrintJobSummary::Outcome::failed("refused");
             s.setRemotePrintLastJob(other);
         },
         1},
        {"same remote status", nothing, P::remotePrintStatus,
         [](AppState& s) { s.setRemotePrintStatus(RemotePrintStatus::idle); }, 0},
        {"last cart always tells", [](AppState& s) { s.setLastCart(std::nullopt); }, P::lastCart,
         [](AppState& s) { s.setLastCart(std::nullopt); }, 1},
        {"screenshot stored", nothing, P::kioskScreenshots, [](AppState& s) { s.setScreenshot("k1", nullptr); }, 1},
        {"cart job tells bursts once", nothing, P::cartBursts,
         [](AppState& s) { s.recordCartJob("k1", "ABC", "p1", "4x6", nullptr); }, 1},
        {"cart job tells last cart once", nothing, P::lastCart,
         [](AppState& s) { s.recordCartJob("k1", "ABC", "p1", "4x6", nullptr); }, 1},
        {"order cart tells bursts once", nothing, P::cartBursts,
         [&](AppState& s) { s.recordOrderCart("k1", order, {}); }, 1},
        {"order cart tells last cart once", nothing, P::lastCart,
         [&](AppState& s) { s.recordOrderCart("k1", order, {}); }, 1},
    };
    for (const auto& c : cases) {
        AppState fresh(clock);
        // Must run before observe(), or its own writes would be counted too.
        c.setUp(fresh);
        int count = 0;
        // The handle needs a name: an unnamed one would be destroyed at the end of this statement,
        // and the count would stay 0.
        auto subscription = fresh.observe(c.property, [&] { ++count; });
        c.action(fresh);
        EXPECT_EQ(count, c.expected) << c.name;
    }
}

TEST_F(AppStateObservationTest, ObserversSeeTheNewValueAndOnlyTheirProperty) {
    bool seen = false;
    int portNotifications = 0;
    // Reads the state back from inside the call, so the new value has to be stored before
    // observers are told.
    auto running = state.observe(P::isRunning, [&] { seen = state.isRunning(); });
    auto port = state.observe(P::port, [&] { ++portNotifications; });
    state.setIsRunning(true);
    EXPECT_TRUE(seen);
    EXPECT_EQ(portNotifications, 0);
}

TEST_F(AppStateObservationTest, DroppedOrCancelledSubscriptionIsNotTold) {
    int count = 0;
    {
        // Destroyed at the closing brace, so the write of 1 is counted and the write of 2 is not.
        auto subscription = state.observe(P::connectedClients, [&] { ++count; });
        state.setConnectedClients(1);
    }
    state.setConnectedClients(2);
    EXPECT_EQ(count, 1);

    // An observer may cancel itself, and another one, from inside its own call.
    Subscription second;
    // Refers to `second` before it has been subscribed. It is filled in before the next write,
    // which is when this lambda first runs.
    auto first = state.observe(P::connectedClients, [&] {
        ++count;
        second.cancel();
    });
    // Adding 100 makes a stray call obvious. The write of 3 takes the count from 1 to 2 through
    // the first observer, which cancels this one before its turn; had it still been called, the
    // count would read 102. This relies on observers being called in the order they subscribed.
    second = state.observe(P::connectedClients, [&] { count += 100; });
    state.setConnectedClients(3);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(second.active());
}

TEST_F(AppStateObservationTest, SubscriptionMayOutliveTheState) {
    // Lives outside the block so that it is still there after the state is destroyed.
    Subscription subscription;
    {
        AppState shortLived(clock);
        subscription = shortLived.observe(P::port, [] {});
        EXPECT_TRUE(subscription.active());
    }
    EXPECT_FALSE(subscription.active());
    // Cancelling after the state has gone must do nothing, so the handle may not reach back into
    // the destroyed object.
    subscription.cancel();
}

TEST_F(AppStateObservationTest, RequestLogKeepsTheNewest500OldestFirst) {
    // Runs 501 times, from /r0 to /r500, so exactly one entry, /r0, has to fall out.
    for (int i = 0; i <= 500; ++i) {
        // Method and status follow from the index: /r1 is odd and gives POST, and /r500 gives 200
        // + 500 % 3 = 202.
        state.recordRequest(i % 2 ? "POST" : "GET", "/r" + std::to_string(i), 200 + i % 3);
        // Without this step all entries would carry the same time and the strict comparison of
        // front and back below would fail.
        clock->advance(std::chrono::milliseconds(1));
    }
    const auto& log = state.requestLog();
    ASSERT_EQ(log.size(), 500u);
    EXPECT_EQ(log.front().path, "/r1");
    EXPECT_EQ(log.front().method, "POST");
    EXPECT_EQ(log.back().path, "/r500");
    EXPECT_EQ(log.back().statusCode, 202);
    EXPECT_LT(log.front().timestamp, log.back().timestamp);
    // A set drops duplicates, so equal sizes mean that no two entries share an id.
    std::set<std::string> ids;
    for (const auto& entry : log) ids.insert(entry.id);
    EXPECT_EQ(ids.size(), log.size());
    EXPECT_EQ(log.back().id.size(), 36u);
    // In the text form of a UUID the version digit follows 8 hex digits, a hyphen, 4 hex digits
    // and another hyphen, which puts it at index 14.
    EXPECT_EQ(log.back().id[14], '4');  // version 4
}

TEST_F(AppStateObservationTest, StartsEmpty) {
    EXPECT_FALSE(state.isRunning());
    EXPECT_EQ(state.port(), 0);
    EXPECT_EQ(state.startTime(), std::nullopt);
    EXPECT_TRUE(state.serviceStatuses().empty());
    EXPECT_EQ(state.remotePrintStatus(), RemotePrintStatus::idle);
    EXPECT_FALSE(state.lastCart().has_value());
    EXPECT_TRUE(state.printCountsDate().empty());
}

#ifndef NDEBUG
TEST(AppStateOwnershipDeathTest, UseOffTheOwningThreadIsCaught) {
    // Makes the death test run its child by starting the test program anew instead of only
    // forking, which suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Built on the test's own thread, which thereby becomes the owner; the write below comes from
    // another one.
    AppState state;
    EXPECT_DEATH(std::thread([&] { state.setIsRunning(true); }).join(), "off the main loop");
}
#endif

TEST(AppStateOwnershipTest, AdoptingHandsTheStateToAnotherThread) {
    AppState state;
    std::thread([&] {
        // Has to come first on the new thread, since the write that follows is checked against the
        // owner.
        state.adoptCurrentThread();
        state.setIsRunning(true);
        EXPECT_TRUE(state.isRunning());
    }).join();
}

}  // namespace
}  // namespace mevo
