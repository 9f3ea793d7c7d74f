/*
 * Verifies that request and client reports made on arbitrary threads reach AppState on its main
 * loop in batches, without loss or reordering. Reports go in through ServerActivity, which applies
 * them to the state after a short delay, so the tests poll until the log has the expected size
 * before looking at details. Except for the status figures, which are read straight from the test
 * thread, the state is touched only through calls run on the loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainLoop.h"
#include "state/ServerActivity.h"
#include "support/Eventually.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using P = AppState::Property;
using testing::eventually;

// A main loop on its own thread owning one AppState, with observers counting each property's
// notifications.
class ServerActivityTest : public ::testing::Test {
protected:
    // The state is created on the test thread, so the loop thread has to adopt it before it
    // registers the observers there.
    void SetUp() override {
        thread = std::thread([this] { loop.run(); });
        loop.call([this] {
            state->adoptCurrentThread();
            logSubscription = state->observe(P::requestLog, [this] { ++logNotices; });
            clientSubscription = state->observe(P::connectedClients, [this] { ++clientNotices; });
        });
    }
    // The order matters: the subscriptions are cancelled on the loop while it still runs, then the
    // loop is stopped and its thread joined. Destroying a thread that is still joinable would end
    // the process.
    void TearDown() override {
        loop.call([this] {
            logSubscription.cancel();
            clientSubscription.cancel();
        });
        loop.stop();
        thread.join();
    }

    // Runs the work on the loop thread and hands its result back, so test code never looks at the
    // state while the loop is changing it.
    template <typename F>
    auto read(F&& work) {
        return loop.call(std::forward<F>(work));
    }

    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    MainLoop loop;
    std::shared_ptr<AppState> state = std::make_shared<AppState>(clock);
    std::thread thread;
    Subscription logSubscription;
    Subscription clientSubscription;
    int logNotices = 0;     // main loop only
    int clientNotices = 0;  // main loop only
};

TEST_F(ServerActivityTest, ABatchIsOneWriteInOrderWithItsAnswerTimes) {
    // Long enough that every report below lands in the one batch.
    const auto activity = ServerActivity::create(loop, state, clock, 300ms);
    const auto answeredAt = clock->now();
    for (int i = 0; i < 10; ++i) {
        activity->clientsChanged(static_cast<std::size_t>(i + 1));
        activity->requestCompleted(i % 2 ? "POST" : "GET", "/r" + std::to_string(i), 200 + i);
        // Moves only the manual clock, giving report i the time answeredAt plus i seconds. Had
        // entries been stamped when the batch was applied, they would all carry the same later
        // time.
        clock->advance(1s);
    }
    // The counts go 1 to 10 and then 3, so a final 3 shows that the latest report wins, not the
    // highest.
    activity->clientsChanged(3);

    ASSERT_TRUE(eventually([&] { return read([&] { return state->requestLog().size(); }) == 10; }));
    read([&] {
        const auto& log = state->requestLog();
        for (int i = 0; i < 10; ++i) {
            const auto& entry = log[static_cast<std::size_t>(i)];
            EXPECT_EQ(entry.path, "/r" + std::to_string(i));
            EXPECT_EQ(entry.method, i % 2 ? "POST" : "GET");
            EXPECT_EQ(entry.statusCode, 200 + i);
            EXPECT_EQ(entry.timestamp, answeredAt + std::chrono::seconds(i)) << "stamped when answered";
            EXPECT_EQ(entry.id.size(), 36u);
        }
        EXPECT_NE(log.front().id, log.back().id);
        EXPECT_EQ(state->connectedClients(), 3) << "the last count reported";
        // Ten requests and eleven client counts give one notification per property, which is what
        // makes the batch a single write.
        EXPECT_EQ(logNotices, 1);
        EXPECT_EQ(clientNotices, 1);
    });
}

TEST_F(ServerActivityTest, ReportsFromManyThreadsLoseNothingAndKeepEachThreadsOrder) {
    const auto activity = ServerActivity::create(loop, state, clock, 1ms);
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> reporters;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop variable changes while the
        // reporters run.
        reporters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                activity->requestCompleted("GET", "/t" + std::to_string(t) + "/" + std::to_string(i), 200);
                if (i % 10 == 0) std::this_thread::sleep_for(1ms);  // spread over several batches
            }
        });
    }
    // Joined before the assertion below, since a failed ASSERT returns at once and would destroy
    // running threads.
    for (auto& reporter : reporters) reporter.join();
    activity->clientsChanged(0);

    ASSERT_TRUE(eventually([&] { return read([&] { return state->requestLog().size(); }) == kThreads * kEach; }));
    read([&] {
        // Holds the number expected next from each thread. Threads may interleave freely, but
        // after "/t2/6" the next entry from thread 2 has to be "/t2/7".
        std::vector<int> next(kThreads, 0);
        for (const auto& entry : state->requestLog()) {
            // Takes the single digit after "/t", so this works for at most ten threads.
            const int t = entry.path[2] - '0';
            EXPECT_EQ(entry.path, "/t" + std::to_string(t) + "/" + std::to_string(next[t])) << "out of order";
            ++next[t];
        }
        // Scheduling decides how the reports fall into batches, so only the limits are fixed: at
        // least one notification and at most one for each of the 400 reports.
        EXPECT_GE(logNotices, 1);
        EXPECT_LE(logNotices, kThreads * kEach);
        EXPECT_EQ(state->connectedClients(), 0);
    });
}

TEST_F(ServerActivityTest, StatusFiguresFollowPrintCountsAndStartTime) {
    // Held across the updates below, so that the last check can show they produced new figures
    // instead of altering these.
    const auto before = state->statusFigures();
    EXPECT_TRUE(before->printCountsByKiosk.empty());
    EXPECT_EQ(before->startTime, std::nullopt);

    const auto started = clock->now();
    read([&] {
        state->incrementPrintCount("k1");
        state->incrementPrintCount("k1");
        state->incrementPrintCount("k2");
        state->setStartTime(started);
    });
    // Read from this thread, off the main loop.
    const auto after = state->statusFigures();
    EXPECT_EQ(after->printCountsByKiosk, (std::map<std::string, std::int64_t>{{"k1", 2}, {"k2", 1}}));
    EXPECT_EQ(after->printCountTotal, 3);
    EXPECT_EQ(after->startTime, started);
    EXPECT_TRUE(before->printCountsByKiosk.empty()) << "a snapshot taken earlier never changes";
}

}  // namespace
}  // namespace mevo
