/*
 * Makes real changes in a temporary folder tree and waits for the watcher to report them through
 * its callbacks. The callbacks only raise counters, which the tests poll with a time limit, since
 * events arrive on another thread. Latency is chosen per test: an hour keeps a batch from
 * arriving, a few milliseconds let it through. The number of watches shows which folders are being
 * followed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/DirectoryWatcher.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

// Polls `condition` every 20 ms for at most 10 s.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    // One more look after the last sleep, so a change in the final 20 ms still counts.
    return condition();
}

class DirectoryWatcherTest : public ::testing::Test {
protected:
    // Returns a watcher that has already started. Its callbacks capture the fixture, so it must
    // end before the fixture does; the tests keep it in a local variable.
    std::unique_ptr<DirectoryWatcher> watch(std::chrono::milliseconds latency) {
        auto watcher = std::make_unique<DirectoryWatcher>(
            root, [this] { ++calls; }, [this](const std::string&) { ++problems; }, latency);
        EXPECT_TRUE(watcher->start());
        return watcher;
    }

    // Declared before root, which is built from its path; members are initialised in this order.
    testing::TempHome home;
    std::filesystem::path root = home.path() / "images";
    // Atomic because the watcher's thread raises the counters while the test reads them.
    std::atomic<int> calls{0};
    std::atomic<int> problems{0};

    // Gives every test the same start: the root and one folder below it, which makes two watches.
    void SetUp() override { std::filesystem::create_directories(root / "06-01-2025"); }
};

TEST_F(DirectoryWatcherTest, TheFirstChangeIsReportedAtOnceAndLaterOnesAreGathered) {
    // With an hour of latency only the leading edge can be reported within the test.
    const auto watcher = watch(1h);
    testing::writeBytes(root / "06-01-2025" / "A_1.jpg", "x");
    ASSERT_TRUE(eventually([&] { return calls == 1; }));
    testing::writeBytes(root / "B_1.jpg", "x");
    std::filesystem::remove(root / "06-01-2025" / "A_1.jpg");
    // Nothing can be polled for when no call is expected, so the test waits a while for a wrong
    // one to show itself.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(calls, 1) << "changes inside the latency window wait for the batch";
}

TEST_F(DirectoryWatcherTest, GatheredChangesArriveAsOneLaterCall) {
    const auto watcher = watch(200ms);
    testing::writeBytes(root / "A_1.jpg", "x");
    ASSERT_TRUE(eventually([&] { return calls >= 1; }));
    // One write can cause more than one event, so calls may already be above 1; the later call is
    // measured against this snapshot.
    const int before = calls;
    testing::writeBytes(root / "B_1.jpg", "x");
    testing::writeBytes(root / "C_1.jpg", "x");
    EXPECT_TRUE(eventually([&] { return calls > before; }));
}

TEST_F(DirectoryWatcherTest, FoldersMadeOrMovedInLaterAreWatched) {
    const auto watcher = watch(50ms);
    const std::size_t initial = watcher->watchCount();
    EXPECT_EQ(initial, 2u);  // the root and its one folder

    std::filesystem::create_directories(root / "06-02-2025");
    // Waits for the new watch before writing, so the call counted next can come from the file
    // inside the folder.
    ASSERT_TRUE(eventually([&] { return watcher->watchCount() == initial + 1; }));
    int before = calls;
    testing::writeBytes(root / "06-02-2025" / "A_1.jpg", "x");
    EXPECT_TRUE(eventually([&] { return calls > before; }));

    // A tree moved in from outside brings its inner folders along.
    std::filesystem::create_directories(home.path() / "card" / "inner");
    std::filesystem::rename(home.path() / "card", root / "card");
    // Three more than at the start: 06-02-2025, card and inner.
    ASSERT_TRUE(eventually([&] { return watcher->watchCount() == initial + 3; }));
    before = calls;
    testing::writeBytes(root / "card" / "inner" / "B_1.jpg", "x");
    EXPECT_TRUE(eventually([&] { return calls > before; }));

    // Moved out again: its watches go.
    std::filesystem::rename(root / "card", home.path() / "card");
    // Both card and inner are gone again, which leaves 06-02-2025 as the only addition.
    EXPECT_TRUE(eventually([&] { return watcher->watchCount() == initial + 1; }));
}

TEST_F(DirectoryWatcherTest, HiddenFoldersAndLinkLoopsAreNotWatched) {
    std::filesystem::create_directories(root / ".kioskedits" / "deep");
    // Following this link would lead from the root to 06-01-2025 and back to the root without end.
    std::filesystem::create_directory_symlink(root, root / "06-01-2025" / "loop");
    const auto watcher = watch(50ms);
    EXPECT_EQ(watcher->watchCount(), 2u);
    std::filesystem::create_directories(root / ".cache");
    // A hidden folder is still a change in the root and is reported. Waiting for that call shows
    // the event was handled before the watches are counted.
    ASSERT_TRUE(eventually([&] { return calls >= 1; }));
    EXPECT_EQ(watcher->watchCount(), 2u);
}

TEST_F(DirectoryWatcherTest, TheRootsOwnRemovalIsAChange) {
    const auto watcher = watch(50ms);
    std::filesystem::rename(root, home.path() / "elsewhere");
    EXPECT_TRUE(eventually([&] { return calls >= 1; }));
}

TEST_F(DirectoryWatcherTest, ARootThatIsALinkIsFollowed) {
    // Only the root itself may be a link; the links found below it are left alone.
    std::filesystem::create_directory_symlink(root, home.path() / "chosen");
    DirectoryWatcher watcher(home.path() / "chosen", [this] { ++calls; });
    ASSERT_TRUE(watcher.start());
    EXPECT_EQ(watcher.watchCount(), 2u);
    testing::writeBytes(root / "06-01-2025" / "A_1.jpg", "x");
    EXPECT_TRUE(eventually([&] { return calls >= 1; }));
}

TEST_F(DirectoryWatcherTest, AMissingRootCannotBeWatched) {
    DirectoryWatcher watcher(home.path() / "missing", [] {});
    EXPECT_FALSE(watcher.start());
    EXPECT_FALSE(watcher.isRunning());
}

TEST_F(DirectoryWatcherTest, StopEndsTheThreadWhileABatchIsPending) {
    const auto watcher = watch(1h);
    testing::writeBytes(root / "A_1.jpg", "x");
    ASSERT_TRUE(eventually([&] { return calls == 1; }));
    testing::writeBytes(root / "B_1.jpg", "x");  // now a batch waits an hour
    // Must wake the thread out of its hour-long wait; otherwise the test would hang here.
    watcher->stop();
    EXPECT_FALSE(watcher->isRunning());
    // Stopping on request is not reported as a problem.
    EXPECT_EQ(problems, 0);
}

}  // namespace
}  // namespace mevo
