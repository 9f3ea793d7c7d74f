/*
 * Exercises the folder sync coordinator with real folders, a real settings store and a main loop
 * running on its own thread. A test stores the paths and options, builds a coordinator with make()
 * and either waits for one pass through syncNow().get() or starts the repeating loop. A pass reads
 * its settings, checks the source, tries a reconnect if that is gone, and then copies. Its outcome
 * appears in three places: the coordinator's status(), the "imageSync" row of AppState, which is
 * read on the loop's thread, and the log. The share callbacks and the copy hook let tests fake an
 * unreachable share or hold a pass still.
 */
#include "services/housekeeping/FolderSyncCoordinator.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <thread>

#include "platform/MainLoop.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "support/Eventually.h"
#include "support/FolderTrees.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
namespace catalogue = settings_catalogue;
using namespace std::chrono_literals;
using testing::eventually;
using testing::treeContents;
using Tree = std::map<std::string, std::string>;

// Owns the folders, settings, state and loop that a coordinator needs. Folder sync is off and no
// paths are set until a test does so.
class FolderSyncCoordinatorTest : public ::testing::Test {
protected:
    FolderSyncCoordinatorTest() {
        state->registerServices();
        loopThread_ = std::thread([this] { loop.run(); });
        // Posted rather than called, because the thread that runs this becomes the state's own. It
        // is queued before any coordinator exists and so comes ahead of whatever one posts.
        loop.post([state = state] { state->adoptCurrentThread(); });
        fs::create_directories(source);
    }
    ~FolderSyncCoordinatorTest() override {
        // The coordinator goes first, while the loop it posts to still runs. The thread must be
        // joined before the members go, as destroying a joinable std::thread ends the process.
        coordinator.reset();
        loop.stop();
        loopThread_.join();
    }

    // The store returns an error, so false means success. A failed assertion leaves this helper
    // but not the test that called it.
    void set(const char* key, const nlohmann::json& value) { ASSERT_FALSE(settings->store().set(key, value)); }
    void configure() {
        set(catalogue::folderSyncSourcePath.key, source.string());
        set(catalogue::folderSyncDestPath.key, destination.string());
    }
    void put(const fs::path& root, const std::string& relative, const std::string& bytes = "photo") {
        testing::writeFileAt(root / relative, bytes, std::chrono::system_clock::now() - 1h);
    }
    FolderSyncCoordinator& make(FolderSyncShares shares = {}, FolderSyncService engine = FolderSyncService()) {
        // The new coordinator is built before the assignment destroys the previous one. References
        // from an earlier make() are invalid afterwards.
        coordinator = std::make_unique<FolderSyncCoordinator>(settings, nullptr, state, &loop, std::move(shares),
                                                              std::move(engine), FolderSyncTiming{200ms, 30s});
        return *coordinator;
    }
    // The row once everything posted so far has run.
    ServiceStatus row() {
        // Dereferenced without a check, so registerServices() must have created this row, as the
        // constructor does.
        return loop.call([state = state] { return *state->serviceStatus("imageSync"); });
    }

    // Members are initialised in the order they are declared, and the paths and settings below are
    // built from this one.
    testing::TempHome home;
    fs::path source = home.path() / "share" / "Photos";
    fs::path destination = home.path() / "images";
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths());
    std::shared_ptr<AppState> state = std::make_shared<AppState>();
    MainLoop loop;
    std::unique_ptr<FolderSyncCoordinator> coordinator;

private:
    std::thread loopThread_;
};

// An interval of zero or less counts as 60 seconds, and others are held between 10 and 86400.
// After a failure the wait is at most 15 seconds but never longer than the normal one: 120 drops
// to 15, while 12 stays 12.
TEST(FolderSyncWaitRule, DependsOnTheIntervalAndTheLastPass) {
    const struct {
        std::int64_t interval;  // 0: absent
        std::int64_t afterSuccess, afterFailure;
    } cases[] = {
        {0, 60, 15},      {-5, 60, 15},    {1, 10, 10},    {5, 10, 10},         {10, 10, 10},
        {11, 11, 11},     {12, 12, 12},    {14, 14, 14},   {15, 15, 15},        {120, 120, 15},
        {86400, 86400, 15}, {86401, 86400, 15}, {std::numeric_limits<std::int64_t>::max(), 86400, 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderSyncCoordinator::waitAfterPass(c.interval, true).count(), c.afterSuccess) << c.interval;
        EXPECT_EQ(FolderSyncCoordinator::waitAfterPass(c.interval, false).count(), c.afterFailure) << c.interval;
    }
}

TEST(FolderSyncSummary, NamesCopiedFilesAndEveryOtherCountAboveZero) {
    // The numbers are copied, removed, up to date and failed, in that order. Copied is written
    // even at 0. The fifth number never reaches the text, as the 9 in the third row shows.
    const struct {
        SyncResult result;
        const char* text;
    } cases[] = {
        {{12, 0, 3, 0, 0, {}}, "12 copied \u00B7 3 up to date"},
        {{0, 0, 0, 0, 0, {}}, "0 copied"},
        {{1, 2, 3, 4, 9, {}}, "1 copied \u00B7 2 removed \u00B7 3 up to date \u00B7 4 failed"},
        {{0, 0, 0, 2, 0, {}}, "0 copied \u00B7 2 failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderSyncCoordinator::summaryText(c.result), c.text);
}

TEST_F(FolderSyncCoordinatorTest, OneLoopHowEverOftenItIsStartedAndAliveWhileOffOrRunning) {
    testing::LogCapture log;
    auto& sync = make();
    // Being switched off isn't a fault, so the service counts as alive without a loop.
    EXPECT_TRUE(sync.isAlive()) << "off";
    set(catalogue::folderSyncEnabled.key, true);
    EXPECT_FALSE(sync.isAlive()) << "on, no loop";
    sync.start();
    // The second start must do nothing; otherwise the count at the end would be 3.
    sync.start();
    EXPECT_TRUE(sync.isAlive());
    sync.restart();
    EXPECT_TRUE(sync.isAlive());
    sync.stop();
    EXPECT_FALSE(sync.isAlive());
    EXPECT_EQ(log.count("SYNC coordinator started"), 2);  // the start and the restart
}

TEST_F(FolderSyncCoordinatorTest, NoSourceFolderIsNotConfigured) {
    auto& sync = make();
    EXPECT_FALSE(sync.syncNow().get());
    // The status carries the full sentence, the row a shorter wording of the same failure.
    EXPECT_EQ(sync.status().lastError, "Source or destination folder not set.");
    EXPECT_EQ(row().lastError, "Not configured");
    EXPECT_FALSE(row().isAlive);
}

TEST_F(FolderSyncCoordinatorTest, AGoneShareIsReconnectedAndThePassRunsOnlyOnceItIsBack) {
    const struct {
        const char* what;
        std::optional<std::string> host;
        bool comesBack;
        std::optional<std::string> lastError;
    } cases[] = {
        {"back after the reconnect", "H", true, std::nullopt},
        {"still gone", "H", false, "Source unreachable \u2014 reconnecting to H\u2026"},
        {"nothing to reconnect to", std::nullopt, false, "Source folder is unreachable."},
    };
    for (const auto& c : cases) {
        // Deleting the source plays the lost share. The destination goes too, so that files from
        // the case before can't pass for new copies.
        fs::remove_all(source);
        fs::remove_all(destination);
        configure();
        int reconnects = 0;
        FolderSyncShares shares;
        // Stands in for mounting the share again: it may bring the source back with one photo, and
        // it returns the host it tried, or nothing if there is none.
        shares.reconnect = [&]() -> std::optional<std::string> {
            ++reconnects;
            if (c.comesBack) put(source, "IMG_1.jpg");
            return c.host;
        };
        auto& sync = make(shares);
        bool everSyncing = false;
        // isSyncing is false again once the pass ends, so the observer remembers whether it was
        // ever true.
        sync.setStatusObserver([&](const FolderSyncStatus& status) { everSyncing = everSyncing || status.isSyncing; });

        EXPECT_EQ(sync.syncNow().get(), c.comesBack) << c.what;
        // One attempt per pass, even when the share stays away.
        EXPECT_EQ(reconnects, 1) << c.what;
        const FolderSyncStatus status = sync.status();
        EXPECT_EQ(status.lastReconnectHost, c.host) << c.what;
        EXPECT_EQ(status.lastError, c.lastError) << c.what;
        // A pass whose source doesn't return never reports itself as syncing.
        EXPECT_EQ(everSyncing, c.comesBack) << c.what;
        if (c.comesBack) {
            EXPECT_EQ(status.lastSummary, "1 copied") << c.what;
            EXPECT_EQ(treeContents(destination), (Tree{{"IMG_1.jpg", "photo"}})) << c.what;
            EXPECT_EQ(row().lastActivityLabel, "1 copied") << c.what;
        } else {
            EXPECT_EQ(row().lastError, "Source unreachable") << c.what;
            // The destination folder isn't created by a pass that couldn't reach its source.
            EXPECT_FALSE(fs::exists(destination)) << c.what;
        }
    }
}

TEST_F(FolderSyncCoordinatorTest, APassLogsItsSummaryOnlyWhenItChangedSomething) {
    configure();  // folder sync itself stays off: "Sync now" runs anyway
    for (int i = 0; i < 12; ++i) put(source, "new/IMG_" + std::to_string(10 + i) + ".jpg");
    for (int i = 0; i < 3; ++i) {
        put(source, "IMG_0" + std::to_string(i) + ".jpg");
        // The same bytes at nearly the same time as in the source, which the pass takes as up to
        // date.
        put(destination, "IMG_0" + std::to_string(i) + ".jpg");
    }
    testing::LogCapture log;
    auto& sync = make();

    EXPECT_TRUE(sync.syncNow().get());
    EXPECT_EQ(log.count("SYNC pass \u2014 12 copied \u00B7 3 up to date"), 1);
    EXPECT_EQ(row().lastActivityLabel, "12 copied \u00B7 3 up to date");
    EXPECT_TRUE(row().isAlive);

    // Now the 12 copies and the 3 older files all match, giving 15 up to date. Nothing changed, so
    // the log keeps its single line while the row and the status still move on.
    EXPECT_TRUE(sync.syncNow().get());
    EXPECT_EQ(log.count("SYNC pass"), 1);
    EXPECT_EQ(row().lastActivityLabel, "0 copied \u00B7 15 up to date");
    const FolderSyncStatus status = sync.status();
    EXPECT_EQ(status.lastSummary, "0 copied \u00B7 15 up to date");
    EXPECT_EQ(status.lastResult, (SyncResult{0, 0, 15, 0, 0, {}}));
    EXPECT_FALSE(status.lastError);
    EXPECT_TRUE(status.lastRunAt);
    EXPECT_FALSE(status.isSyncing);
}

TEST_F(FolderSyncCoordinatorTest, APassWhoseCopiesAllFailedHasFailed) {
    const struct {
        bool withGoodFile;
        bool succeeded;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        fs::remove_all(source);
        fs::remove_all(destination);
        configure();
        // A file occupies the name of the folder that both photos need, so those copies fail
        // whatever rights the test runs with.
        put(destination, "blocked", "a file where a folder should be");
        put(source, "blocked/IMG_1.jpg");
        put(source, "blocked/IMG_2.jpg");
        if (c.withGoodFile) put(source, "IMG_3.jpg");
        auto& sync = make();
        // One good copy is enough for success, even beside two failed ones.
        EXPECT_EQ(sync.syncNow().get(), c.succeeded) << c.withGoodFile;
        EXPECT_EQ(sync.status().lastResult->failed, 2) << c.withGoodFile;
    }
}

TEST_F(FolderSyncCoordinatorTest, ASourceGoneBetweenTheLookAndTheListingFailsThePass) {
    set(catalogue::folderSyncSourcePath.key, (home.path() / "Volumes" / "Gone").string());
    set(catalogue::folderSyncDestPath.key, destination.string());
    FolderSyncShares shares;
    // Claims that the missing folder is mounted. The first check therefore passes, and the failure
    // arises only when the folder is listed.
    shares.isMounted = [](const fs::path&) { return true; };
    auto& sync = make(shares);
    EXPECT_FALSE(sync.syncNow().get());
    // This message ends with the path, unlike the one for a share found missing at the first
    // check.
    EXPECT_EQ(sync.status().lastError, "Source folder is unreachable: " + (home.path() / "Volumes" / "Gone").string());
    EXPECT_EQ(row().lastError, "Source unreachable");
}

TEST_F(FolderSyncCoordinatorTest, EachPassReadsTheModeAndFileTypesAfresh) {
    // The mode is compared with its case, so "Mirror" deletes nothing. Mirroring removes just the
    // chosen types, which spares notes.txt under "jpg". The list ",. ," holds no usable extension
    // and so lets all types through: a.txt is copied and both old files go.
    const struct {
        const char* mode;
        const char* extensions;
        Tree after;
    } cases[] = {
        {"Mirror", "jpg", {{"IMG_1.jpg", "photo"}, {"old.jpg", "old"}, {"notes.txt", "old"}}},
        {"mirror", "jpg", {{"IMG_1.jpg", "photo"}, {"notes.txt", "old"}}},
        {"mirror", ",. ,", {{"IMG_1.jpg", "photo"}, {"a.txt", "photo"}}},
    };
    configure();
    // One coordinator serves all the cases, so a mode or list kept from an earlier pass would show
    // up as a wrong tree.
    auto& sync = make();
    for (const auto& c : cases) {
        fs::remove_all(source);
        fs::remove_all(destination);
        put(source, "IMG_1.jpg");
        put(source, "a.txt");
        put(destination, "old.jpg", "old");
        put(destination, "notes.txt", "old");
        set(catalogue::folderSyncMode.key, c.mode);
        set(catalogue::folderSyncExtensions.key, c.extensions);
        EXPECT_TRUE(sync.syncNow().get()) << c.mode << " " << c.extensions;
        EXPECT_EQ(treeContents(destination), c.after) << c.mode << " " << c.extensions;
    }
}

TEST_F(FolderSyncCoordinatorTest, ARestartMidPassRecordsTheOldPassAndStartsANewOneAtOnce) {
    configure();
    set(catalogue::folderSyncEnabled.key, true);
    for (int i = 0; i < 8; ++i) put(source, "IMG_" + std::to_string(10 + i) + ".jpg");

    std::mutex mutex;
    std::condition_variable changed;
    int firstFileCopies = 0;
    bool released = false;
    FolderSyncHooks hooks;
    // Called before each copy. The first pass to reach IMG_10.jpg is held here and the second goes
    // straight through. Waiting gives up the mutex, without which the second pass couldn't enter.
    // The 20 second limit keeps a failing test from hanging.
    hooks.beforeCopy = [&](const std::string& path) {
        if (path != "IMG_10.jpg") return;
        std::unique_lock lock(mutex);
        ++firstFileCopies;
        changed.notify_all();
        if (firstFileCopies == 1) changed.wait_for(lock, 20s, [&] { return released; });
    };
    testing::LogCapture log;
    auto& sync = make({}, FolderSyncService(hooks));
    sync.start();
    {
        std::unique_lock lock(mutex);
        // Restarting only after this point guarantees that the old pass is in the middle of a
        // copy.
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return firstFileCopies == 1; }));
    }
    // Must return while the old pass is still held, since that pass is released further down.
    sync.restart();
    {
        std::unique_lock lock(mutex);
        // The new loop's pass reached the file while the old pass still held it.
        EXPECT_TRUE(changed.wait_for(lock, 20s, [&] { return firstFileCopies == 2; }));
        released = true;
        changed.notify_all();
    }
    // The old pass stopped after its first batch and still recorded it.
    EXPECT_TRUE(eventually([&] { return log.text().find("SYNC pass \u2014 4 copied\n") != std::string::npos; }))
        << log.text();
    // The old pass ended with 4 of the 8 files, so the full set shows that the new pass carried on
    // to the end.
    EXPECT_TRUE(eventually([&] { return treeContents(destination).size() == 8; }));
    EXPECT_TRUE(sync.isAlive());
}

}  // namespace
}  // namespace mevo
