/*
 * Exercises BackgroundTask from both sides: with HeldJobs standing in as the executor, a test
 * decides when and in which order jobs run; with a real pool, it checks which thread does what.
 * Work goes in through run, runLatest or start, and a result or error comes back only when the
 * test pumps the Qt event loop. The tests therefore release jobs first and pump afterwards. Most
 * of them check what is withheld: results for a destroyed view, results overtaken by a newer
 * request, and work still queued when drain is called.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

#include "ui/common/BackgroundTask.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

// Jobs held until the test releases them, in whatever order it likes.
struct HeldJobs {
    // New jobs join at the back, so runFirst follows the order of the requests and runLast takes
    // the newest. Both need at least one held job, since front and back are undefined on an empty
    // deque.
    std::deque<std::function<void()>> jobs;
    BackgroundTask::Executor executor() {
        // The executor keeps a plain pointer to this struct, so the HeldJobs has to outlive the
        // BackgroundTask; the tests declare it first for that reason.
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    void runLast() {
        // The job is moved out and popped before it runs, so a job that submits another one cannot
        // disturb the entry being executed.
        auto job = std::move(jobs.back());
        jobs.pop_back();
        job();
    }
    void runFirst() {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
};

TEST(BackgroundTaskTest, OnlyTheLatestRequestOfAViewIsShownWhateverOrderTheyFinish) {
    testing::TestApplication app;
    HeldJobs held;
    BackgroundTask tasks(held.executor());
    QObject view;
    TaskGeneration generation;
    std::vector<int> shown;
    for (int request = 1; request <= 3; ++request) {
        // The request number is captured by value because the loop variable has moved on by the
        // time the held job runs.
        tasks.runLatest(&view, generation, [request] { return request; }, [&](int value) { shown.push_back(value); });
    }
    // The jobs finish as 3, 1, 2: this call takes the back, and the two below take the remaining
    // ones from the front.
    held.runLast();  // the newest finishes first
    held.runFirst();
    held.runFirst();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !shown.empty(); }));
    // One more round gives an overtaken result the chance to turn up, so that the exact comparison
    // with {3} means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, std::vector<int>{3});
}

TEST(BackgroundTaskTest, AResultForAViewThatHasGoneIsDropped) {
    testing::TestApplication app;
    HeldJobs held;
    BackgroundTask tasks(held.executor());
    auto view = std::make_unique<QObject>();
    bool delivered = false;
    bool ran = false;
    tasks.run(view.get(), [&] { ran = true; }, [&] { delivered = true; });
    view.reset();
    held.runFirst();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);  // the work itself still runs
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTaskTest, AThrowingWorkItemReachesItsCallerOnTheUiThreadWithTheError) {
    testing::TestApplication app;
    BackgroundTask tasks(2);
    QObject view;
    bool delivered = false;
    std::optional<QString> failure;
    std::thread::id failedOn;
    // The explicit int return type is needed: a body that only throws would be deduced as void and
    // would not match the delivery that takes an int.
    tasks.run(
        &view, []() -> int { throw std::runtime_error("disk gone"); }, [&](int) { delivered = true; },
        [&](const QString& error) {
            failure = error;
            failedOn = std::this_thread::get_id();
        });
    ASSERT_TRUE(testing::processEventsUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, "disk gone");
    EXPECT_EQ(failedOn, std::this_thread::get_id());
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTaskTest, AFailureForAViewThatHasGoneOrAskedAgainIsDropped) {
    testing::TestApplication app;
    HeldJobs held;
    BackgroundTask tasks(held.executor());
    auto gone = std::make_unique<QObject>();
    QObject view;
    TaskGeneration generation;
    std::vector<QString> failures;
    const auto fail = [&](const QString& error) { failures.push_back(error); };
    tasks.run(gone.get(), [] { throw std::runtime_error("gone"); }, [] {}, fail);
    tasks.runLatest(&view, generation, [] { throw std::runtime_error("overtaken"); }, [] {}, fail);
    tasks.runLatest(&view, generation, [] { throw std::runtime_error("latest"); }, [] {}, fail);
    // The first view is destroyed while all three jobs are still held, so its error arises after
    // it has gone. Of the three errors, "gone" has no view and "overtaken" an old generation,
    // which leaves "latest".
    gone.reset();
    while (!held.jobs.empty()) held.runFirst();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !failures.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, std::vector<QString>{"latest"});
}

TEST(BackgroundTaskTest, ResultsArriveOnTheUiThreadFromThePool) {
    testing::TestApplication app;
    BackgroundTask tasks(2);
    QObject view;
    std::thread::id workedOn;
    std::thread::id deliveredOn;
    tasks.run(&view, [&] { workedOn = std::this_thread::get_id(); return 7; },
              [&](int value) {
                  EXPECT_EQ(value, 7);
                  deliveredOn = std::this_thread::get_id();
              });
    // A default thread id stands for no thread, so it doubles as the mark for "not delivered yet".
    // The wait also ensures the worker has written its own id before it is read below.
    ASSERT_TRUE(testing::processEventsUntil([&] { return deliveredOn != std::thread::id(); }));
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST(BackgroundTaskTest, DrainAwaitsRunningWorkDropsQueuedWorkAndStartsNothingAfter) {
    testing::TestApplication app;
    // With a single worker the second job cannot begin while the first one is blocked.
    BackgroundTask tasks(1);
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<int> finished = 0;
    std::atomic<bool> started = false;
    tasks.start([&] {
        started = true;
        released.wait();
        ++finished;
    });
    tasks.start([&] { finished += 100; });  // queued behind the first
    // The first job must be running before drain is called; if it were still queued it would be
    // dropped and the count would stay 0.
    ASSERT_TRUE(testing::processEventsUntil([&] { return started.load(); }));
    // drain blocks this thread, so another thread has to release the job. The short sleep makes it
    // likely that drain is already waiting by then.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    tasks.drain();
    releaser.join();
    // The increments tell the jobs apart: 1 means only the first ran, 101 would mean the queued
    // one ran too, and 1001 further down would mean work was accepted after the drain.
    EXPECT_EQ(finished, 1);
    tasks.start([&] { finished += 1000; });
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace mevo
