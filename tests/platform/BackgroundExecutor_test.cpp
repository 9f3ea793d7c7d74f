/*
 * Checks that posted tasks run off the calling thread, that a throwing task does not stop later
 * ones, and that stopping waits for work in progress. Promises and flags make the order of events
 * certain, and waits for a task are bounded at 20 seconds so a broken executor fails the test
 * instead of hanging it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/BackgroundExecutor.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundExecutorTest, PostReturnsBeforeTheTaskRunsOnAThreadOfItsOwn) {
    BackgroundExecutor executor(1);
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<std::thread::id> ran;
    executor.post("upload", [released, &ran] {
        // The task blocks until the test releases it, which happens only after post has returned.
        // Were the task run inside post, the test would never get past that call.
        released.wait();
        ran.set_value(std::this_thread::get_id());
    });
    // post returned while the task is still held.
    release.set_value();
    auto ranOn = ran.get_future();
    ASSERT_EQ(ranOn.wait_for(20s), std::future_status::ready);
    EXPECT_NE(ranOn.get(), std::this_thread::get_id());
}

TEST(BackgroundExecutorTest, AFailingTaskIsLoggedAndLaterTasksStillRun) {
    testing::LogCapture log;
    BackgroundExecutor executor(1);
    executor.post("contact upload", [] { throw std::runtime_error("Gallery unreachable"); });
    std::promise<void> next;
    // This task completing shows that the exception before it was contained.
    executor.post("next", [&next] { next.set_value(); });
    EXPECT_EQ(next.get_future().wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(log.waitFor("ERROR BACKGROUND contact upload failed: Gallery unreachable"));
}

TEST(BackgroundExecutorTest, StopWaitsForARunningTaskAndRefusesNewOnes) {
    BackgroundExecutor executor(1);
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
    executor.post("slow", [&] {
        started = true;
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    // Stopping is delayed until the task has begun, so the case covers a running task and not one
    // still queued.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!started && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    executor.stop();
    // The flag is set 50 ms after the start, so it is reliably true here only if stop blocked
    // until the task ended.
    EXPECT_TRUE(finished);
    std::atomic<bool> ranAfterStop = false;
    executor.post("late", [&] { ranAfterStop = true; });
    executor.stop();  // the pool has been joined: anything posted would have run by now
    EXPECT_FALSE(ranAfterStop);
}

}  // namespace
}  // namespace mevo
