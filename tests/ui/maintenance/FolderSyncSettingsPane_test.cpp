/*
 * Exercises the folder sync settings pane through its real widgets and checks what reaches the
 * settings, the secret store, the bookmarks and the log. open() launches a desktop core, stops
 * that core's own coordinator, builds a separate one over the same settings, and lets reopen() put
 * a pane on top. Tests find widgets by object name, act on them, then poll with processEventsUntil
 * because stored values and statuses arrive later. Copies can be stalled at a shared gate and
 * share lookups inside a fake discovery, so states in between can be observed. Both must be let go
 * before the pane and coordinator are dropped, which TearDown() does.
 */
#include "ui/maintenance/FolderSyncSettingsPane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/MainLoop.h"
#include "services/housekeeping/FolderSyncCoordinator.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "support/BlockedSecretFile.h"
#include "support/FakeShareDiscovery.h"
#include "support/LogCapture.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"
#include "ui/maintenance/DiscoverSharesDialog.h"
#include "ui/maintenance/FolderSyncFolderRow.h"
#include "ui/operations/PaneFixture.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo::folder_sync_pane_test {

namespace fs = std::filesystem;
namespace catalogue = settings_catalogue;
using namespace std::chrono_literals;
using testing::FakeShareDiscovery;
using testing::processEventsUntil;
using testing::resolvedAt;

// open() waits for both of these log texts and restarts() counts the first, so rewording either
// message in the logging code has to be matched here.
constexpr const char* kStarted = "SYNC coordinator started";
constexpr const char* kWatcherStarted = "SERVICE WATCHER started";

// Holds every copy of a pass until the test opens it; a held copy waits at most 20 s.
struct CopyGate {
    // Guards held and waiting, which the test thread and the copying threads both touch.
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
    // Copies inside pass() right now. It lets a test wait until a pass has truly reached the gate
    // before going on.
    int waiting = 0;

    void hold() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void open() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        // Notified after the inner scope has given up the mutex, so a woken copy can take it
        // straight away. All waiters are woken, since one open() must let through whatever is
        // held.
        opened.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex);
        ++waiting;
        // The predicate is tested before sleeping, so an open gate costs no wait, and again on
        // each wakeup, so a spurious one does not let a copy through. The result is ignored: after
        // 20 s the copy goes ahead, so a gate left closed cannot hang the run.
        opened.wait_for(lock, 20s, [this] { return !held; });
        --waiting;
    }
    int copiesWaiting() {
        std::lock_guard lock(mutex);
        return waiting;
    }
};

// Lets the share service be built without real mounting: mount() returns at once and reports no
// error.
class NoMounts final : public ShareMounter {
public:
    void mount(const std::string&, const std::optional<MountSignIn>&) override {}
};

// Photos old enough for a pass to take them.
void addPhotos(const fs::path& folder, std::initializer_list<const char*> names) {
    fs::create_directories(folder);
    for (const char* name : names) {
        // Each file holds its own name as content. The temporary stream closes at the end of this
        // statement, before the write time is set back; a later flush would make the file new
        // again.
        std::ofstream(folder / name) << name;
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - 5min);
    }
}

// The pane over a running core, with a real coordinator of its own between temp folders and
// DNS-SD faked. The core's own coordinator is stopped so only this one copies.
// The pane's background work run on the test's thread when the test says.
struct HeldPaneTasks {
    // Declared before tasks, which is built from its executor, and therefore destroyed after it.
    testing::HeldJobs jobs;
    BackgroundTask tasks{jobs.executor()};
};

class FolderSyncPaneTest : public ::testing::Test {
protected:
    // Set before open(): the pane's work is held.
    HeldPaneTasks* held = nullptr;

    // Can be called several times in one test, as the interval cases do. The old set is dropped
    // from the pane down to the desktop, users before what they use. Passing false for
    // withCoordinator leaves coordinator null, and reopen() hands that null to the pane.
    void open(nlohmann::json settings = nlohmann::json::object(), bool withCoordinator = true) {
        pane.reset();
        coordinator.reset();
        shares.reset();
        desktop.reset();
        // Taken before the launch because the log keeps lines from earlier open() calls. With 2
        // start lines already there, the wait below is for the third, not for one that is long
        // past.
        const int before = log.count(kStarted);
        const int watchersBefore = log.count(kWatcherStarted);
        desktop = std::make_unique<testing::DesktopFixture>(settings);
        const auto& services = *desktop->context().services;
        // The core starts its own coordinator at launch: stopped once started, and its line
        // is not counted as one of the pane's restarts. The service watcher's first pass runs
        // as it starts and would restart a coordinator stopped before it: stop it after that.
        ASSERT_TRUE(log.waitFor(kStarted, before + 1));
        ASSERT_TRUE(log.waitFor(kWatcherStarted, watchersBefore + 1));
        if (services.folderSync) services.folderSync->stop();
        startedAtOpen = log.count(kStarted);
        home = desktop->core().paths().home;
        destination = home / "synced";
        fs::create_directories(destination);
        shares = std::make_shared<NetworkShareService>(services.settings, discovery, std::make_shared<NoMounts>());
        if (withCoordinator) {
            FolderSyncHooks hooks;
            // The hook owns its own reference to the gate, so a copy still inside pass() cannot
            // see the gate destroyed under it.
            hooks.beforeCopy = [gate = gate](const std::string&) { gate->pass(); };
            coordinator = std::make_shared<FolderSyncCoordinator>(
                services.settings, services.bookmarks, services.appState, services.mainLoop, FolderSyncShares{},
                FolderSyncService(hooks), FolderSyncTiming{.reconnectSettle = 10ms, .disabledPoll = 30s});
        }
        reopen();
    }
    // Puts a fresh pane over the same desktop, coordinator and stored values, which shows what a
    // newly opened pane loads. It returns once the pane reports itself loaded.
    void reopen() {
        pane.reset();
        auto context = PaneContext::from(desktop->context());
        // Changes just this copy of the context. The core's stopped coordinator is replaced by the
        // test's own, or by null when open() was asked for none.
        context.services.folderSync = coordinator;
        context.services.shares = shares;
        context.dialogs = &script;
        if (held) context.tasks = &held->tasks;
        pane = std::make_unique<FolderSyncSettingsPane>(context);
        pane->resize(720, 1000);
        pane->show();
        ASSERT_TRUE(processEventsUntil([&] {
            // Held work runs when a test calls runAll(), so the pane's loading has to be driven
            // from inside the poll.
            if (held) held->jobs.runAll();
            return pane->isLoaded();
        }));
    }
    // Waiting threads are let go before anything is destroyed; a held copy could otherwise stay in
    // pass() for up to 20 s. The pane goes before the coordinator it was given, and the remaining
    // members follow in reverse order of declaration.
    void TearDown() override {
        gate->open();
        discovery->release();
        pane.reset();
        coordinator.reset();
    }

    // Gives null when no child of type T has that object name. shown() and the test without a
    // coordinator rely on this to tell that a widget is absent.
    template <typename T>
    T* find(const char* name) const {
        return pane->findChild<T*>(name);
    }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(name); }
    QCheckBox* enableSwitch() const { return find<QCheckBox>("enableSwitch"); }
    // False for a missing widget as well as a hidden one. Qt's isVisible() also needs each parent
    // to be visible, so a field inside hidden sections counts as not shown.
    bool shown(const char* name) const {
        auto* widget = find<QWidget>(name);
        return widget && widget->isVisible();
    }
    AppSettings& settings() const { return *desktop->context().services->settings; }
    // Empty when the key has no stored value, which differs from a stored empty string. storedAs()
    // is then false whatever value it is given.
    std::optional<nlohmann::json> stored(const char* key) const { return settings().value(key); }
    bool storedAs(const char* key, const nlohmann::json& value) const { return stored(key) == value; }
    std::optional<std::string> secret() const { return settings().secrets().keychainLoad(kFolderSyncPasswordAccount); }
    bool hasBookmark(const char* key) const {
        // Bookmarks are read on the core's main loop, and the answer is handed back to the test
        // thread.
        return desktop->context().services->mainLoop->call([&] {
            auto& bookmarks = *desktop->context().services->bookmarks;
            // The std::string makes this a comparison of text rather than of pointers. A key other
            // than the source one asks about the destination.
            return key == std::string(BookmarkService::kSyncSourceBookmark) ? bookmarks.hasSyncSourceBookmark()
                                                                            : bookmarks.hasSyncDestBookmark();
        });
    }
    FolderSyncFolderRow* row(const char* name) const { return find<FolderSyncFolderRow>(name); }
    QString rowValue(const char* name) const { return row(name)->findChild<ElidedLabel*>("rowValue")->text(); }
    // Replaces the field's text in one edit, as a paste does.
    void paste(QLineEdit* edit, const QString& text) {
        // Going through the clipboard gives the field one change. Typing "30" key by key would
        // give two, "3" and then "30", each of which the pane may store.
        edit->setFocus();
        edit->selectAll();
        // Backspace over the selection empties the field, again in one edit. On a field that is
        // already empty it changes nothing.
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
            return;
        }
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    // Waits until every write asked so far is stored: writes are stored in order, so a last
    // one that lands means the earlier ones did.
    void settleWrites() {
        // Overwrites the extensions, so check those before calling this. It works once per open():
        // a second call would find "settled" already stored and return without waiting for
        // anything.
        paste(field("extensionsField"), "settled");
        ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncExtensions.key, "settled"); }));
    }
    QString statusLine() const { return find<ToneLine>("statusLine")->text(); }
    // The pane's coordinator restarts since the core launched.
    int restarts() const { return log.count(kStarted) - startedAtOpen; }
    bool restartedTimes(int times) const {
        // Counts from open(), not from the previous call. Waiting for "at least" and then testing
        // for "exactly" makes an overshoot fail: with 4 restarts logged, restartedTimes(3) returns
        // false at once.
        return processEventsUntil([&] { return restarts() >= times; }) && restarts() == times;
    }

    // Declared first and so destroyed last, outliving the desktop, coordinator and pane whose
    // lines it captures.
    testing::LogCapture log;
    std::shared_ptr<CopyGate> gate = std::make_shared<CopyGate>();
    std::shared_ptr<FakeShareDiscovery> discovery = std::make_shared<FakeShareDiscovery>();
    std::unique_ptr<testing::DesktopFixture> desktop;
    testing::ScriptedDialogPresenter script;
    fs::path home;
    fs::path destination;
    std::shared_ptr<NetworkShareService> shares;
    std::shared_ptr<FolderSyncCoordinator> coordinator;
    std::unique_ptr<FolderSyncSettingsPane> pane;
    // Start lines logged by the time the core was up. If that was 4 and the log now holds 6,
    // restarts() gives 2.
    int startedAtOpen = 0;
};

TEST_F(FolderSyncPaneTest, NothingStoredShowsOnlyTheSwitchAndOnShowsTheDefaults) {
    open();
    EXPECT_FALSE(enableSwitch()->isChecked());
    EXPECT_TRUE(shown("Image Sync"));
    EXPECT_FALSE(shown("sections"));

    // The sections are checked straight after the click with no polling, so they must appear
    // without waiting for the switch to be stored.
    enableSwitch()->setChecked(true);
    for (const char* title : {"Folders", "Connection", "Behavior", "Share Sign-in (optional)", "Status"}) {
        EXPECT_TRUE(shown(title)) << title;
    }
    for (const char* name : {"reconnectField", "usernameField", "passwordField"}) EXPECT_EQ(field(name)->text(), "");
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<QComboBox>("modePicker")->currentText(), "Update (copy new & changed)");
    EXPECT_EQ(field("intervalField")->text(), "60");
    EXPECT_EQ(field("extensionsField")->text(), "jpg,jpeg,png,heic,tif,tiff");
    EXPECT_EQ(rowValue("sourceRow"), "Not set");
    EXPECT_FALSE(row("sourceRow")->showsGranted());
    EXPECT_EQ(rowValue("destinationRow"), "Main Images Folder (default)");
    EXPECT_TRUE(row("destinationRow")->showsGranted());
    EXPECT_FALSE(shown("useMainImagesFolderButton"));
    EXPECT_FALSE(shown("mirrorWarning"));
    EXPECT_FALSE(shown("lastFoundText"));
    EXPECT_EQ(statusLine(), "Hasn't run yet");
    EXPECT_TRUE(enableSwitch()->toolTip().endsWith("into this computer's images folder, automatically and one-way."));
}

TEST_F(FolderSyncPaneTest, StoredValuesOpenAsTheStartRulesSay) {
    // Intervals from 1 to 9 are raised to the minimum, so 5 shows as 10. Zero and negative values
    // count as not set and show the default 60, while 45 is kept.
    const struct {
        nlohmann::json interval;
        const char* shown;
    } cases[] = {{5, "10"}, {0, "60"}, {-3, "60"}, {45, "45"}};
    for (const auto& c : cases) {
        open({{"folderSyncEnabled", true},
              {"folderSyncIntervalSeconds", c.interval},
              {"folderSyncExtensions", ""},
              {"folderSyncMode", "Mirror"}});
        EXPECT_EQ(field("intervalField")->text(), c.shown) << c.interval.dump();
        // A stored empty list is a valid choice and stays empty. Below, the number 7 is not text
        // at all, and there the default list is shown.
        EXPECT_EQ(field("extensionsField")->text(), "");
        // The mode is matched by case: "Mirror" is not the "mirror" that the picker stores, so the
        // first entry is selected.
        EXPECT_EQ(find<QComboBox>("modePicker")->currentIndex(), 0);
    }
    // No interval is given here, so finding one stored afterwards would mean that loading the pane
    // had written it.
    open({{"folderSyncEnabled", true}, {"folderSyncExtensions", 7}, {"folderSyncMode", "copy"}});
    EXPECT_EQ(field("extensionsField")->text(), "jpg,jpeg,png,heic,tif,tiff");
    EXPECT_EQ(find<QComboBox>("modePicker")->currentIndex(), 0);
    // Filling the controls wrote nothing and restarted nothing.
    EXPECT_FALSE(stored(catalogue::folderSyncIntervalSeconds.key));
    EXPECT_EQ(restarts(), 0);
}

TEST_F(FolderSyncPaneTest, TheSwitchStoresRestartsAndKeepsTheOtherKeys) {
    open({{"folderSyncUsername", "bob"}});
    enableSwitch()->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncEnabled.key, true); }));
    // Turning the switch on and turning it off each restart the coordinator, so the running total
    // goes from 1 to 2.
    ASSERT_TRUE(restartedTimes(1));
    enableSwitch()->setChecked(false);
    EXPECT_FALSE(shown("sections"));
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncEnabled.key, false); }));
    ASSERT_TRUE(restartedTimes(2));
    EXPECT_EQ(settings().folderSyncUsername(), "bob");
    enableSwitch()->setChecked(true);
    EXPECT_EQ(field("usernameField")->text(), "bob");
}

TEST_F(FolderSyncPaneTest, TheIntervalStoresAtLeastTenAndRestartsOnlyWhenStored) {
    open({{"folderSyncEnabled", true}});
    auto* interval = field("intervalField");
    // clear() leaves an empty field, which stores nothing, and then each key is an edit of its
    // own. That is why the restart totals below exceed the number of calls.
    const auto typed = [&](const char* keys, std::int64_t expected) {
        interval->clear();
        QTest::keyClicks(interval, keys);
        ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncIntervalSeconds.key, expected); }))
            << keys;
    };
    typed("5", 10);
    ASSERT_TRUE(restartedTimes(1));
    typed("30", 30);  // "3" stored 10 on the way
    ASSERT_TRUE(restartedTimes(3));
    EXPECT_EQ(interval->text(), "30");
    typed("+45", 45);
    typed("-3", 10);
    EXPECT_EQ(interval->text(), "-3");  // the field keeps what was typed
    // Up from 3: "+" stores nothing, "+4" stores 10 and "+45" stores 45, making 5. Then "-" stores
    // nothing and "-3" stores 10, making 6. Storing a value equal to the current one still
    // restarts.
    ASSERT_TRUE(restartedTimes(6));

    // Only "45" is accepted, as the seventh restart. The others are not whole numbers in the
    // accepted form, the last because of its trailing space, and must leave 45 in place.
    for (const char* refused : {"45", "", "abc", "+-3", "30 "}) {
        paste(interval, refused);
        if (std::string(refused) == "45") {
            ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncIntervalSeconds.key, 45); }));
        }
    }
    // A refused value leaves nothing to wait for. Once this later write has landed, a wrongly
    // accepted one would have landed too, and editing the extensions adds no restart.
    settleWrites();
    EXPECT_TRUE(storedAs(catalogue::folderSyncIntervalSeconds.key, 45));
    EXPECT_TRUE(restartedTimes(7));
}

TEST_F(FolderSyncPaneTest, AddressAndUsernameAreTrimmedExtensionsStoredAsTyped) {
    open({{"folderSyncEnabled", true}});
    paste(field("reconnectField"), " smb://10.0.0.5/Photos\t");
    paste(field("usernameField"), " bob");
    paste(field("extensionsField"), "jpg, png ");
    // The extensions were edited last and writes land in order, so the address and username can be
    // checked without waiting again.
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncExtensions.key, "jpg, png "); }));
    EXPECT_TRUE(storedAs(catalogue::folderSyncReconnectHost.key, "smb://10.0.0.5/Photos"));
    EXPECT_TRUE(storedAs(catalogue::folderSyncUsername.key, "bob"));
    // Trimming applies to the stored value; the field keeps the spaces and the tab.
    EXPECT_EQ(field("reconnectField")->text(), " smb://10.0.0.5/Photos\t");
    EXPECT_EQ(restarts(), 0);
}

TEST_F(FolderSyncPaneTest, ThePasswordGoesOnlyToTheSecretStore) {
    open({{"folderSyncEnabled", true}});
    QTest::keyClicks(field("passwordField"), "pw");
    ASSERT_TRUE(processEventsUntil([&] { return secret() == "pw"; }));
    // Makes sure the settings writes have landed before the file is read, so that a misplaced
    // password would be found in it.
    settleWrites();
    std::ifstream file(desktop->core().paths().settingsFile());
    const std::string settingsText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Searched with its quotes, as a JSON string would appear, so the letters "pw" inside a longer
    // word do not count.
    EXPECT_EQ(settingsText.find("\"pw\""), std::string::npos);
    paste(field("passwordField"), "");
    // Clearing the field removes the secret altogether rather than storing an empty one.
    ASSERT_TRUE(processEventsUntil([&] { return !secret(); }));
    EXPECT_EQ(log.count("pw"), 0) << log.text();

    reopen();
    EXPECT_EQ(field("passwordField")->text(), "");
    // From here on storing the secret fails, so the checks that need a working store come before
    // it.
    testing::blockSecretFile(desktop->core().paths());
    QTest::keyClicks(field("passwordField"), "x");
    ASSERT_TRUE(processEventsUntil([&] { return shown("passwordError"); }));
    EXPECT_EQ(find<QLabel>("passwordError")->text(), "The password could not be stored securely.");
    EXPECT_EQ(find<QLabel>("passwordError")->palette().color(QPalette::WindowText),
              toneColor(TextTone::red, pane->palette()));
    EXPECT_EQ(field("passwordField")->text(), "x");
}

TEST_F(FolderSyncPaneTest, APickedSourceIsGrantedStoredAndSyncedFrom) {
    open({{"folderSyncEnabled", true}, {"folderSyncDestPath", ""}});
    const auto first = home / "first";
    const auto second = home / "second";
    addPhotos(first, {"old.jpg"});
    addPhotos(second, {"a.jpg", "b.jpg"});
    // The setters return something that tests true on failure, hence ASSERT_FALSE for a write that
    // must succeed.
    ASSERT_FALSE(settings().setFolderSyncDestPath(destination.string()));

    // The answer has to be queued before the click that opens the chooser.
    script.answerPath(first);
    QTest::mouseClick(row("sourceRow")->findChild<QPushButton*>("browseButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncSourcePath.key, first.string()); }));
    script.answerPath(second);
    QTest::mouseClick(row("sourceRow")->findChild<QPushButton*>("browseButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncSourcePath.key, second.string()); }));
    const auto& asked = std::get<FolderChooser>(script.asked()[0].request);
    EXPECT_EQ(asked.message, "Select the folder to grant access");
    EXPECT_EQ(asked.acceptLabel, "Grant Access");
    EXPECT_TRUE(asked.canCreateFolders);
    EXPECT_TRUE(hasBookmark(BookmarkService::kSyncSourceBookmark));
    EXPECT_EQ(rowValue("sourceRow"), QString::fromStdString(second.string()));
    EXPECT_TRUE(row("sourceRow")->showsGranted());

    QTest::mouseClick(find<QPushButton>("syncNowButton"), Qt::LeftButton);
    // The count tells the two picks apart: the second folder gives 2 copies, while a pass still
    // tied to the first would copy the single old.jpg.
    ASSERT_TRUE(processEventsUntil([&] { return find<QLabel>("summaryText")->text() == "2 copied"; }));
    EXPECT_TRUE(fs::exists(destination / "a.jpg"));
    EXPECT_FALSE(fs::exists(destination / "old.jpg"));
    EXPECT_TRUE(statusLine().startsWith("Last run ")) << statusLine().toStdString();
}

TEST_F(FolderSyncPaneTest, ACancelledOrFailedPickChangesNothing) {
    open({{"folderSyncEnabled", true}, {"folderSyncSourcePath", "/kept"}});
    script.answerPath(std::nullopt);
    QTest::mouseClick(row("sourceRow")->findChild<QPushButton*>("browseButton"), Qt::LeftButton);
    // Shows that the chooser was really opened and took the cancel. Without this, a button that
    // did nothing would pass the test too.
    EXPECT_EQ(script.unanswered(), 0u);
    // Never created on disk, so the bookmark for it cannot be made and the pick fails after the
    // chooser was accepted.
    const auto gone = home / "gone";
    script.answerPath(gone);
    QTest::mouseClick(row("sourceRow")->findChild<QPushButton*>("browseButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return shown("grantFailure"); }));
    EXPECT_EQ(row("sourceRow")->findChild<QLabel*>("grantFailure")->text(),
              QString::fromStdString("Couldn't grant access to " + gone.string() + " \u2014 see the log."));
    EXPECT_TRUE(log.waitFor("BookmarkService: failed to create bookmark for " + gone.string()));
    settleWrites();
    EXPECT_TRUE(storedAs(catalogue::folderSyncSourcePath.key, "/kept"));
    EXPECT_FALSE(hasBookmark(BookmarkService::kSyncSourceBookmark));
    EXPECT_EQ(rowValue("sourceRow"), "/kept");
    EXPECT_FALSE(row("sourceRow")->showsGranted());
}

TEST_F(FolderSyncPaneTest, UseMainImagesFolderForgetsThePickedDestination) {
    open({{"folderSyncEnabled", true}});
    script.answerPath(destination);
    QTest::mouseClick(row("destinationRow")->findChild<QPushButton*>("browseButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return shown("useMainImagesFolderButton"); }));
    EXPECT_TRUE(hasBookmark(BookmarkService::kSyncDestBookmark));
    EXPECT_EQ(rowValue("destinationRow"), QString::fromStdString(destination.string()));

    QTest::mouseClick(find<QPushButton>("useMainImagesFolderButton"), Qt::LeftButton);
    // The row changes at once on the click, whereas the cleared path and the removed bookmark
    // arrive later and are polled for. The path is stored as an empty string, not removed.
    EXPECT_FALSE(shown("useMainImagesFolderButton"));
    EXPECT_EQ(rowValue("destinationRow"), "Main Images Folder (default)");
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncDestPath.key, ""); }));
    ASSERT_TRUE(processEventsUntil([&] { return !hasBookmark(BookmarkService::kSyncDestBookmark); }));
}

TEST_F(FolderSyncPaneTest, MirrorShowsItsWarningAtOnce) {
    open({{"folderSyncEnabled", true}});
    auto* picker = find<QComboBox>("modePicker");
    picker->setCurrentIndex(picker->findText("Mirror (match source exactly)"));
    EXPECT_TRUE(shown("mirrorWarning"));
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncMode.key, "mirror"); }));
    picker->setCurrentIndex(picker->findText("Update (copy new & changed)"));
    EXPECT_FALSE(shown("mirrorWarning"));
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncMode.key, "update"); }));
    // A new mode is stored without restarting the coordinator, unlike the switch and the interval.
    EXPECT_EQ(restarts(), 0);
}

// Adds helpers for the share dialog. They read the dialog from the pane and dereference it, so
// discover() has to come first.
class FolderSyncDiscoveryTest : public FolderSyncPaneTest {
protected:
    DiscoverSharesDialog* dialog() const { return pane->discoverDialog(); }
    void discover() { QTest::mouseClick(find<QPushButton>("discoverButton"), Qt::LeftButton); }
    void pick(const char* name) {
        for (auto* button : dialog()->findChildren<QPushButton*>("shareRow")) {
            if (button->accessibleName() == name) return button->click();
        }
        // Records the failure but does not stop the test, so the checks after a missed pick still
        // run.
        ADD_FAILURE() << "no row " << name;
    }
    bool searching() const { return dialog()->findChild<QLabel*>("searchingText")->isVisible(); }
    QStringList rows() const {
        QStringList names;
        for (auto* button : dialog()->findChildren<QPushButton*>("shareRow")) names << button->accessibleName();
        return names;
    }
};

TEST_F(FolderSyncDiscoveryTest, SearchingThenTheSharesOrNothingFound) {
    open({{"folderSyncEnabled", true}});
    // Out of order and with a repeat, so the expected rows show that names are sorted and listed
    // once each.
    discovery->names = {"Studio", "Capture", "Studio"};
    discovery->holdBrowse();
    discover();
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(searching());
    discovery->release();
    ASSERT_TRUE(processEventsUntil([&] { return !searching(); }));
    EXPECT_EQ(rows(), (QStringList{"Capture", "Studio"}));
    EXPECT_EQ(discovery->browsedType, "_smb._tcp");

    discovery->names.clear();
    discover();
    ASSERT_TRUE(processEventsUntil([&] { return dialog()->findChild<QLabel*>("nothingFound")->isVisible(); }));
    QTest::keyClick(dialog(), Qt::Key_Return);  // "Done" is the default
    EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(FolderSyncDiscoveryTest, APickFillsAnEmptyAddressAndClosesTheDialog) {
    open({{"folderSyncEnabled", true}});
    discovery->names = {"Capture"};
    discovery->resolvedByName["Capture"] = resolvedAt("capture.local", {"10.0.0.5"});
    discover();
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    pick("Capture");
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncBonjourCachedHost.key, "10.0.0.5"); }));
    EXPECT_TRUE(storedAs(catalogue::folderSyncBonjourServiceName.key, "Capture"));
    EXPECT_TRUE(storedAs(catalogue::folderSyncReconnectHost.key, "10.0.0.5"));
    EXPECT_EQ(field("reconnectField")->text(), "10.0.0.5");
    EXPECT_EQ(find<QLabel>("lastFoundText")->text(), "Last found at 10.0.0.5");
    EXPECT_FALSE(dialog()->isVisible());

    // An address already typed stays; the found one is still remembered.
    paste(field("reconnectField"), "192.168.1.50");
    discovery->resolvedByName["Capture"] = resolvedAt("capture.local", {"10.0.0.9"});
    discover();
    // The row from the first search could still be listed, so one row alone does not prove that
    // the new search has finished.
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1 && !searching(); }));
    pick("Capture");
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncBonjourCachedHost.key, "10.0.0.9"); }));
    EXPECT_TRUE(storedAs(catalogue::folderSyncReconnectHost.key, "192.168.1.50"));
    EXPECT_EQ(field("reconnectField")->text(), "192.168.1.50");
    EXPECT_EQ(find<QLabel>("lastFoundText")->text(), "Last found at 10.0.0.9");
}

TEST_F(FolderSyncDiscoveryTest, ALookupThatTimesOutStoresOnlyTheName) {
    // An address is stored beforehand, which makes it visible that a lookup without a result
    // leaves it alone.
    open({{"folderSyncEnabled", true}, {"folderSyncBonjourCachedHost", "10.0.0.1"}});
    discovery->names = {"Slow"};
    discover();
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    discovery->holdResolve("Slow");  // runs out its 4 s
    pick("Slow");
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncBonjourServiceName.key, "Slow"); }));
    EXPECT_TRUE(dialog()->isVisible());  // open while the lookup runs
    // Given a longer limit because the lookup first has to use up its 4 s before the dialog
    // closes.
    ASSERT_TRUE(processEventsUntil([&] { return !dialog()->isVisible(); }, 15000));
    settleWrites();
    EXPECT_TRUE(storedAs(catalogue::folderSyncBonjourCachedHost.key, "10.0.0.1"));
    EXPECT_FALSE(stored(catalogue::folderSyncReconnectHost.key));
}

TEST_F(FolderSyncDiscoveryTest, OfTwoPicksTheLaterOnesHostIsKept) {
    open({{"folderSyncEnabled", true}});
    discovery->names = {"First", "Second"};
    discovery->resolvedByName["First"] = resolvedAt("first.local", {"10.0.0.5"});
    discovery->resolvedByName["Second"] = resolvedAt("second.local", {"10.0.0.6"});
    discover();
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 2; }));
    discovery->holdResolve("First");
    pick("First");
    // The first lookup must already be under way when the second pick is made; otherwise the order
    // in which the two end would be left to chance.
    ASSERT_TRUE(processEventsUntil([&] { return discovery->waiting() == 1; }));
    pick("Second");
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncBonjourCachedHost.key, "10.0.0.6"); }));
    discovery->release();
    ASSERT_TRUE(processEventsUntil([&] { return discovery->waiting() == 0; }));
    // Gives a late write from the first pick the chance to land, so that the checks below would
    // catch it.
    settleWrites();
    EXPECT_TRUE(storedAs(catalogue::folderSyncBonjourCachedHost.key, "10.0.0.6"));
    EXPECT_TRUE(storedAs(catalogue::folderSyncBonjourServiceName.key, "Second"));
    EXPECT_EQ(field("reconnectField")->text(), "10.0.0.6");
}

class FolderSyncHeldDiscoveryTest : public FolderSyncDiscoveryTest {
protected:
    // Set in the constructor because reopen() reads held while building the pane. TearDown() has
    // dropped the pane before heldTasks is destroyed.
    FolderSyncHeldDiscoveryTest() { held = &heldTasks; }
    HeldPaneTasks heldTasks;
};

TEST_F(FolderSyncHeldDiscoveryTest, ALookupOvertakenByReopeningTheDialogChangesNothing) {
    open({{"folderSyncEnabled", true}});
    discovery->names = {"Capture"};
    discovery->resolvedByName["Capture"] = resolvedAt("capture.local", {"10.0.0.5"});
    discover();
    // Runs the search on the test's own thread. Its result still reaches the dialog through the
    // event loop, so the rows are polled for.
    heldTasks.jobs.runAll();
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    pick("Capture");  // its lookup waits in the queue
    dialog()->reject();
    discover();
    heldTasks.jobs.runAll();  // the old lookup ends after the reopening
    ASSERT_TRUE(processEventsUntil([&] { return !searching(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(field("reconnectField")->text().isEmpty());
}

TEST_F(FolderSyncPaneTest, TheStatusFollowsAPass) {
    open({{"folderSyncEnabled", true}});
    addPhotos(home / "capture", {"a.jpg", "b.jpg"});
    ASSERT_FALSE(settings().write(AppSettings::Batch()
                                      .setFolderSyncSourcePath((home / "capture").string())
                                      .setFolderSyncDestPath(destination.string())));
    EXPECT_EQ(statusLine(), "Hasn't run yet");
    // Closed before the click, so the pass stops at its first copy and the "Syncing" state lasts
    // long enough to be seen.
    gate->hold();
    QTest::mouseClick(find<QPushButton>("syncNowButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return statusLine() == "Syncing\u2026"; }));
    EXPECT_FALSE(find<QPushButton>("syncNowButton")->isEnabled());
    gate->open();
    ASSERT_TRUE(processEventsUntil([&] { return statusLine().startsWith("Last run "); }));
    EXPECT_EQ(find<QLabel>("summaryText")->text(), "2 copied");
    EXPECT_TRUE(find<QPushButton>("syncNowButton")->isEnabled());
    EXPECT_FALSE(shown("errorLine"));

    // This folder was never created, so the next pass ends in an error instead of a summary.
    ASSERT_FALSE(settings().setFolderSyncSourcePath((home / "missing").string()));
    QTest::mouseClick(find<QPushButton>("syncNowButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return shown("errorLine"); }));
    auto* error = find<ToneLine>("errorLine");
    EXPECT_EQ(error->text(), "Source folder is unreachable.");
    EXPECT_EQ(error->textLabel()->palette().color(QPalette::WindowText), toneColor(TextTone::orange, pane->palette()));
    EXPECT_TRUE(error->textLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(FolderSyncPaneTest, WithoutACoordinatorSettingsAreStillStored) {
    open({}, false);
    enableSwitch()->setChecked(true);
    EXPECT_EQ(find<QLabel>("statusUnavailable")->text(), "Sync status is unavailable.");
    // With no coordinator the button is not built at all, rather than shown disabled.
    EXPECT_EQ(find<QPushButton>("syncNowButton"), nullptr);
    paste(field("intervalField"), "45");
    ASSERT_TRUE(processEventsUntil([&] { return storedAs(catalogue::folderSyncIntervalSeconds.key, 45); }));
    // The switch was flipped before the interval was edited, and writes land in order, so no
    // further wait is needed.
    EXPECT_TRUE(storedAs(catalogue::folderSyncEnabled.key, true));
}

TEST_F(FolderSyncPaneTest, LeavingThePaneMidWayDropsWhatArrivesLater) {
    open({{"folderSyncEnabled", true}});
    addPhotos(home / "capture", {"a.jpg"});
    ASSERT_FALSE(settings().write(AppSettings::Batch()
                                      .setFolderSyncSourcePath((home / "capture").string())
                                      .setFolderSyncDestPath(destination.string())));
    discovery->names = {"Capture"};
    discovery->holdBrowse();
    pane->discover();
    gate->hold();
    QTest::mouseClick(find<QPushButton>("syncNowButton"), Qt::LeftButton);
    // Both must be in progress when the pane goes: the single photo held at the gate and the
    // browse held in the discovery.
    ASSERT_TRUE(processEventsUntil([&] { return gate->copiesWaiting() == 1 && discovery->waiting() == 1; }));
    pane.reset();
    discovery->release();
    gate->open();
    // The test keeps its own reference to the coordinator, so the end of the pass can be seen
    // without a pane.
    ASSERT_TRUE(processEventsUntil([&] { return coordinator->status().lastRunAt.has_value(); }));
    ASSERT_TRUE(processEventsUntil([&] { return discovery->waiting() == 0; }));
    QTest::qWait(50);  // completions already queued find the pane gone
    // Destroying the pane does not cancel a pass already running; the held photo still gets
    // copied.
    EXPECT_TRUE(fs::exists(destination / "a.jpg"));
}

}  // namespace mevo::folder_sync_pane_test
