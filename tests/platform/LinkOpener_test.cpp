/*
 * Runs real programs through SpawnLinkOpener and checks how each run ends, then checks the limits
 * of TaskThreads. open reports a failed start in its return value and a started program's end
 * through the callback; finishedWith turns both into one answer. The thread test holds its tasks
 * at a condition variable, so that the places taken are known at each step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "platform/LinkOpener.h"
#include "platform/TaskThreads.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

// What one open came to, waited for without sleeping.
std::optional<std::string> finishedWith(SpawnLinkOpener& opener, const std::string& link, bool& started) {
    std::promise<std::optional<std::string>> finished;
    auto outcome = finished.get_future();
    const auto startFailure = opener.open(link, [&finished](std::optional<std::string> failure) { finished.set_value(failure); });
    started = !startFailure;
    if (!started) return startFailure;
    if (outcome.wait_for(20s) != std::future_status::ready) return std::string("never finished");
    return outcome.get();
}

TEST(LinkOpenerTest, TheProgramsExitStatusIsTheOutcome) {
    struct Case {
        const char* program;
        bool started;
        std::optional<std::string> outcome;
    };
    const Case cases[] = {
        {"true", true, std::nullopt},
        {"false", true, std::string("false exited with status 1")},
        {"mevo-no-such-opener", false, std::string("mevo-no-such-opener could not start: No such file or directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        SpawnLinkOpener opener(c.program);
        bool started = false;
        EXPECT_EQ(finishedWith(opener, "zema-vendrel://charge?ref=a%20b", started), c.outcome);
        EXPECT_EQ(started, c.started);
    }
}

TEST(LinkOpenerTest, TheLinkIsOneArgumentNeverAShellCommand) {
    // "sh -c <link>" would run the link; here the link is only an argument. The program
    // "test" with a single argument succeeds when that argument is not empty.
    SpawnLinkOpener opener("test");
    bool started = false;
    // No failure means exit status 0; a shell that ran the text would have ended with 3.
    EXPECT_EQ(finishedWith(opener, "x; exit 3", started), std::nullopt);
    EXPECT_TRUE(started);
}

TEST(TaskThreadsTest, RefusesPastItsCapAndAfterJoining) {
    TaskThreads threads(2);
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    int running = 0;
    auto task = [&] {
        std::unique_lock lock(mutex);
        ++running;
        changed.notify_all();
        changed.wait_for(lock, 20s, [&] { return release; });
    };
    // Both tasks wait for release, so the two places are still taken at the third start.
    EXPECT_TRUE(threads.start(task));
    EXPECT_TRUE(threads.start(task));
    EXPECT_FALSE(threads.start(task));
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 20s, [&] { return running == 2; });
        // Set under the lock, so a task cannot find it false and then miss the notification.
        release = true;
    }
    changed.notify_all();
    threads.joinAll();
    // running is not counted down: it is the number of tasks that ran, and the refused one is not
    // among them.
    EXPECT_EQ(running, 2);
    EXPECT_EQ(threads.running(), 0u);
    // Nothing runs any more, so this refusal comes from joinAll and not from the cap.
    EXPECT_FALSE(threads.start(task));
}

}  // namespace
}  // namespace mevo
