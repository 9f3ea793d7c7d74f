/*
 * Checks how MainLoop runs work handed over by other threads: post queues a task and returns, call
 * waits for the task and gives back its result or exception. RunningLoop gives a test a loop on a
 * thread of its own. The last two tests use a bare MainLoop on the test thread instead, so that
 * the order of post, stop and run is fixed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/MainLoop.h"
#include "state/AppState.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

// Runs a MainLoop on its own thread for one test and stops it at the end.
class RunningLoop {
public:
    RunningLoop() : thread_([this] { loop.run(); }) {}
    ~RunningLoop() {
        // Stop comes before join, because run has to return before the thread can end.
        loop.stop();
        thread_.join();
    }
    // Declared before thread_, so the loop exists by the time the new thread calls run on it.
    MainLoop loop;

private:
    std::thread thread_;
};

TEST(MainLoopTest, WorkersPostingAtOnceLoseNoUpdate) {
    auto clock = std::make_shared<testing::ManualClock>();
    AppState state(clock);
    // Declared after state and so destroyed first: the loop's thread has ended before state goes
    // away.
    RunningLoop running;
    running.loop.call([&] { state.adoptCurrentThread(); });

    constexpr int kWorkers = 8;
    constexpr int kEach = 200;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                // w is copied because the task may run after its worker has finished; state
                // outlives the loop and can be referred to.
                running.loop.post([&state, w] {
                    state.recordRequest("GET", "/status", 200);
                    state.incrementPrintCount("k" + std::to_string(w % 3));
                });
            }
        });
    }
    for (auto& worker : workers) worker.join();

    // Posts run in order, so this read comes after every update above.
    const auto [requests, prints] = running.loop.call([&] {
        return std::pair{state.requestLog().size(), state.totalPrintCount()};
    });
    // 8 workers times 200 posts make 1600 of each update. The log is expected to stop at its
    // capacity, while the print total counts all 1600.
    EXPECT_EQ(requests, AppState::kRequestLogCapacity);
    EXPECT_EQ(prints, kWorkers * kEach);
}

TEST(MainLoopTest, CallRunsInlineOnTheLoopAndReturnsResults) {
    RunningLoop running;
    const int outer = running.loop.call([&] {
        EXPECT_TRUE(running.loop.isCurrentThread());
        // The loop's thread is busy with the outer call, so an inner call that was queued and
        // waited for would never finish. It has to run in place, giving 41 + 1.
        return running.loop.call([] { return 41; }) + 1;
    });
    EXPECT_EQ(outer, 42);
    EXPECT_FALSE(running.loop.isCurrentThread());
}

TEST(MainLoopTest, CallPassesExceptionsBack) {
    RunningLoop running;
    EXPECT_THROW(running.loop.call([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    // A failing posted task is logged and the loop goes on.
    running.loop.post([] { throw std::runtime_error("posted boom"); });
    EXPECT_EQ(running.loop.call([] { return 7; }), 7);
}

TEST(MainLoopTest, StoppedLoopRefusesCallsInsteadOfHanging) {
    MainLoop loop;
    loop.stop();
    EXPECT_THROW(loop.call([] { return 1; }), MainLoopStopped);
    bool ran = false;
    // Unlike call, post on a stopped loop does not throw; the task is just never run.
    loop.post([&] { ran = true; });
    loop.run();  // returns at once: it was stopped
    EXPECT_FALSE(ran);
}

TEST(MainLoopTest, WorkHandedOverBeforeStopStillRuns) {
    MainLoop loop;
    int ran = 0;
    loop.post([&] { ++ran; });
    loop.post([&] { loop.stop(); });
    // Queued behind the task that stops the loop, but before run begins, so it still counts and
    // ran ends at 2.
    loop.post([&] { ++ran; });
    loop.run();
    EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace mevo
