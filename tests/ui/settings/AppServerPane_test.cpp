/*
 * Drives the App & Server settings page inside a settings window over a running core, and checks
 * what the page shows against what reaches the settings, the log and the server. Each test calls
 * open(), which builds the window with a scripted presenter in place of real panels and keeps a
 * pointer to the page. pick() then queues an answer, browses a folder row and runs the event loop
 * until the row is no longer busy. What a pick did is read back through find() for the widgets,
 * settings() for the store and statusAnswers() or getBody() for the server.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <atomic>
#include <fstream>

#include "platform/LaunchAtLogin.h"
#include "platform/MainLoop.h"
#include "services/credentials/CredentialManager.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationInitialState.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/TestImages.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/UiNotifications.h"
#include "ui/settings/AppServerPane.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/settings/FolderGrants.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo::app_server_pane_test {

using testing::processEventsUntil;

// The pane in a settings window over a running core, its panels answered from a script.
class AppServerPaneTest : public ::testing::Test {
protected:
    // The order of these members matters: view is declared after desktop and dialogs and so is
    // destroyed before them, while the core and the presenter its context points at still exist.
    testing::DesktopFixture desktop;
    testing::ScriptedDialogPresenter dialogs;
    std::unique_ptr<ConfigurationView> view;
    // Owned by view and null until open() has run, so find(), busy() and pick() all need open()
    // first.
    AppServerPane* pane = nullptr;

    // A failed ASSERT here returns from open() alone and not from the test that called it.
    void open() {
        auto context = PaneContext::from(desktop.context());
        // Only the presenter is replaced; the rest of the context is what the desktop supplies, so
        // the page works on the core's own services.
        context.dialogs = &dialogs;
        const auto& services = *desktop.context().services;
        view = std::make_unique<ConfigurationView>(context,
                                                   loadConfigurationInitialState(*services.settings, services.bookmarks.get()));
        view->resize(900, 800);
        view->show();
        // The window opens on this page, so it exists without a call to selectPane(), which other
        // pages need before they are made.
        pane = qobject_cast<AppServerPane*>(view->page(SettingsPane::appServer));
        ASSERT_NE(pane, nullptr);
    }
    AppSettings& settings() { return *desktop.context().services->settings; }
    template <typename T>
    T* find(const QString& name) const {
        return pane->findChild<T*>(name);
    }
    // isVisible() is true only when the window itself is shown too. Without the show() in open()
    // this would always be false and pick() would return at once.
    bool busy() const { return find<QLabel>("foldersBusy")->isVisible(); }
    // Browses the row with `answer` as the panel's choice and waits until the row is done.
    void pick(AppServerPane::Folder folder, std::optional<std::filesystem::path> answer) {
        // The answer is queued before browse() asks for it, and nullopt stands for a cancelled
        // panel. A row with work left must show its busy label by the time browse() returns, or
        // the wait below would end early.
        dialogs.answerPath(std::move(answer));
        pane->browse(folder);
        ASSERT_TRUE(processEventsUntil([&] { return !busy(); }));
    }
    bool statusAnswers() const {
        // The request asks the server to close the connection, which gives readUntilClosed() an
        // end. A reply that cannot be parsed counts as false, so a caller can poll this while the
        // server is not answering yet.
        testing::LoopbackClient client(desktop.port());
        client.send("GET /status HTTP/1.1\r\nConnection: close\r\n\r\n");
        const auto reply = testing::ParsedReply::parse(client.readUntilClosed().value_or(""));
        return reply && reply->status == 200;
    }
    // create_directories() accepts a folder that is already there, so a second call with the same
    // name simply gives the same path again.
    std::filesystem::path folder(const std::string& name) {
        const auto made = desktop.core().paths().home / name;
        std::filesystem::create_directories(made);
        return made;
    }
};

TEST_F(AppServerPaneTest, AFreshStoreOpensOnTheDefaults) {
    // Checked before open() too, so that the same check afterwards speaks of the opening alone.
    const auto autostart = launch_at_login::autostartFile(desktop.core().paths());
    ASSERT_FALSE(std::filesystem::exists(autostart));
    open();
    EXPECT_FALSE(std::filesystem::exists(autostart)) << "opening writes no autostart entry";
    EXPECT_EQ(find<QLineEdit>("portField")->text(), QString::number(desktop.port())) << "the core's free port";
    EXPECT_EQ(find<QLineEdit>("bonjourNameField")->text(), "ZEMA Kiosk Mevo");
    EXPECT_FALSE(find<QCheckBox>("launchAtLoginSwitch")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("autoStartSwitch")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("keepAliveSwitch")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("hideWindowSwitch")->isChecked());
    for (const char* name : {"monitorImageSyncSwitch", "monitorRendexSwitch", "monitorSpoolwickSwitch"}) {
        EXPECT_FALSE(find<QCheckBox>(name)->isChecked()) << name;
    }
    const auto paths = desktop.core().paths();
    EXPECT_EQ(find<ElidedLabel>("imagesFolderPathLabel")->text().toStdString(), paths.defaultImagesFolder().string());
    EXPECT_EQ(find<ElidedLabel>("zemaBasePathLabel")->text().toStdString(), paths.defaultBaseFolder().string());
    EXPECT_EQ(find<ElidedLabel>("kioskBasePathLabel")->text().toStdString(), paths.defaultKioskFolder().string());
    // Showing a default path is not a grant: none of the three rows carries its mark, and so the
    // warning is up.
    for (const char* name : {"imagesFolderPathGranted", "zemaBasePathGranted", "kioskBasePathGranted"}) {
        EXPECT_FALSE(find<QLabel>(name)->isVisible()) << name;
    }
    EXPECT_TRUE(find<QWidget>("folderWarning")->isVisible());
}

TEST_F(AppServerPaneTest, LaunchAtLoginShowsWhetherTheAutostartEntryIsThere) {
    // A failure would test true, so false here means the entry was written. The test stores no
    // setting for it, which leaves the entry as the source of the switch's state.
    ASSERT_FALSE(launch_at_login::enable(desktop.core().paths(), launch_at_login::runningProgram()));
    open();
    EXPECT_TRUE(find<QCheckBox>("launchAtLoginSwitch")->isChecked());
}

TEST_F(AppServerPaneTest, APickedFolderIsGrantedStoredAndTheServicesRebuilt) {
    open();
    testing::LogCapture log;
    const auto photos = folder("photos");
    pick(AppServerPane::images, photos);
    // std::get throws if the newest request was for another kind of panel, so this line checks the
    // kind as well.
    const auto& asked = std::get<FolderChooser>(dialogs.asked().back().request);
    EXPECT_TRUE(asked.canCreateFolders) << "a new folder may be made in the panel";
    EXPECT_EQ(settings().imagesFolderPath(), photos.string());
    // The bookmark is stored as the plain path in a JSON string, beside the path setting itself.
    EXPECT_EQ(settings().value(BookmarkService::kImagesFolderBookmark), nlohmann::json(photos.string()));
    EXPECT_TRUE(find<QLabel>("imagesFolderPathGranted")->isVisible());
    EXPECT_EQ(find<QLabel>("imagesFolderPathGranted")->accessibleName(), "Access granted");
    EXPECT_EQ(log.count("SERVICES reinitialized with updated folder paths"), 1);
    // Polled because the server may not answer right after the rebuild.
    EXPECT_TRUE(processEventsUntil([&] { return statusAnswers(); }));
    // The window's model has to follow the pick, since a later Save writes the model's fields and
    // would otherwise put the old path back.
    EXPECT_EQ(view->model().fields().imagesFolderPath, photos.string());

    // With images and base granted, two of three, the warning stays; the kiosk folder is the third
    // and takes it away.
    pick(AppServerPane::zemaBase, folder("base"));
    EXPECT_TRUE(find<QWidget>("folderWarning")->isVisible());
    pick(AppServerPane::kioskBase, folder("kiosk"));
    EXPECT_FALSE(find<QWidget>("folderWarning")->isVisible()) << "all three granted, without Save";

    // The fourth rebuild: images, base and kiosk made three, and picking a path that is already
    // stored still counts.
    pick(AppServerPane::images, photos);
    EXPECT_EQ(log.count("SERVICES reinitialized with updated folder paths"), 4) << "the same folder rebuilds again";
}

TEST_F(AppServerPaneTest, TheRebuiltServerSearchesTheNewImagesFolder) {
    open();
    const auto photos = folder("picked-photos");
    // The code searched for below, QZX481, is the part of the file name before the underscore.
    const auto photo = photos / "01-02-2020" / "QZX481_1.jpg";
    testing::writeJpeg(photo, 64, 48);
    // Older than the image service's in-use window, so the first index takes it.
    std::filesystem::last_write_time(photo, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    const auto found = [&] {
        // With exceptions off, a body that is not JSON becomes a discarded value. The is_object()
        // test must come first, because value() throws on anything but an object.
        const auto body = nlohmann::json::parse(desktop.getBody("/search?code=QZX481"), nullptr, false);
        return body.is_object() && body.value("totalCount", 0) == 1;
    };
    // Asked before the pick, so that the later hit can only come from the newly picked folder.
    EXPECT_FALSE(found()) << "not in the default folder";
    pick(AppServerPane::images, photos);
    EXPECT_TRUE(processEventsUntil(found));
}

TEST_F(AppServerPaneTest, CancelOrARefusedGrantChangesNothing) {
    open();
    testing::LogCapture log;
    // Comparing revisions catches a write to the store without naming the key.
    const auto revision = settings().revision();
    pick(AppServerPane::images, std::nullopt);
    EXPECT_EQ(settings().revision(), revision);

    // Made and removed again, which leaves a well-formed path with nothing behind it, so the
    // bookmark cannot be created.
    const auto gone = folder("gone");
    std::filesystem::remove(gone);
    const auto before = find<ElidedLabel>("imagesFolderPathLabel")->text();
    pick(AppServerPane::images, gone);
    EXPECT_TRUE(log.waitFor("ERROR BookmarkService: failed to create bookmark for " + gone.string()));
    auto* refusal = find<QLabel>("imagesFolderPathRefusal");
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text().toStdString(), "Couldn't grant access to " + gone.string() + " \u2014 see the log.");
    EXPECT_EQ(find<ElidedLabel>("imagesFolderPathLabel")->text(), before);
    // The store started without these keys and the label showed a default, so a missing key means
    // that the refused path was not written.
    EXPECT_FALSE(settings().value("imagesFolderPath"));
    EXPECT_FALSE(settings().value(BookmarkService::kImagesFolderBookmark));
    EXPECT_EQ(log.count("SERVICES reinitialized"), 0);
}

TEST_F(AppServerPaneTest, TheHomeOrASystemFolderIsRefusedAsTheKioskFolder) {
    open();
    const auto revision = settings().revision();
    const auto before = find<ElidedLabel>("kioskBasePathLabel")->text();
    auto* refusal = find<QLabel>("kioskBasePathRefusal");
    // Both folders exist, so it is the choice of folder that is refused here and not a failed
    // bookmark.
    for (const std::filesystem::path& chosen : {desktop.core().paths().home, std::filesystem::path("/etc")}) {
        pick(AppServerPane::kioskBase, chosen);
        EXPECT_TRUE(refusal->isVisible()) << chosen;
        // rfind() with position 0 can match only at the very start, so this tests the opening of
        // the message and leaves the rest of its wording free.
        EXPECT_EQ(refusal->text().toStdString().rfind("\u201c" + chosen.string() + "\u201d cannot be the kiosk folder", 0), 0u)
            << refusal->text().toStdString();
        EXPECT_EQ(find<ElidedLabel>("kioskBasePathLabel")->text(), before);
    }
    EXPECT_EQ(settings().revision(), revision);
    EXPECT_FALSE(settings().value(BookmarkService::kKioskBaseBookmark));

    // A folder of its own is taken.
    pick(AppServerPane::kioskBase, folder("Artwork"));
    // The refusal left by the loop has to go once a folder is accepted.
    EXPECT_FALSE(refusal->isVisible());
    EXPECT_EQ(settings().kioskBasePath(), folder("Artwork").string());
}

TEST_F(AppServerPaneTest, AMonitorSwitchStoresAndAnnouncesEachChangeOnly) {
    // Connected before open(), or an announcement made while the page is being built would be
    // missed.
    QSignalSpy announced(desktop.context().notifications, &UiNotifications::pipelineMonitorChanged);
    open();
    // The condition never holds, so this just runs events until the limit of 100 passes. A queued
    // announcement gets its chance to arrive before the count is checked.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(announced.count(), 0) << "opening announces nothing";
    auto* rendex = find<QCheckBox>("monitorRendexSwitch");
    rendex->click();
    ASSERT_TRUE(processEventsUntil([&] { return announced.count() == 1; }));
    EXPECT_TRUE(settings().monitorRendex());
    rendex->click();
    ASSERT_TRUE(processEventsUntil([&] { return announced.count() == 2; }));
    EXPECT_FALSE(settings().monitorRendex());
    // Switching off stores an explicit false and does not remove the key.
    EXPECT_EQ(settings().value("monitorRendex"), nlohmann::json(false));

    // From here writes to the settings file fail. The switch goes back by itself, and the count
    // staying at 2 shows that going back is not announced as a change.
    desktop.settingsFile().setFailing(true);
    rendex->click();
    ASSERT_TRUE(processEventsUntil([&] { return find<QLabel>("monitorError")->isVisible(); }));
    EXPECT_FALSE(rendex->isChecked()) << "a refused write puts the switch back";
    EXPECT_EQ(announced.count(), 2);
}

TEST_F(AppServerPaneTest, TheDesktopGrantStartsInTheDesktopAndIsRemembered) {
    open();
    testing::LogCapture log;
    const auto desktopFolder = folder("Desktop");
    // Empty means no answer yet, which keeps a refusal, false, apart from a grant still under way.
    std::optional<bool> granted;
    dialogs.answerPath(desktopFolder);
    auto paneContext = PaneContext::from(desktop.context());
    paneContext.dialogs = &dialogs;
    // Holds plain pointers to the window's model and to paneContext, so both must live until the
    // callbacks have run. The rebuild and discovery hooks stay empty, as this grant needs neither.
    const SettingsPaneContext withShell{.model = &view->model(), .context = &paneContext, .reinitializeServices = {},
                                         .serviceDiscovery = {}};
    grantDesktopAccess(pane, withShell, [&](bool result) { granted = result; });
    ASSERT_TRUE(processEventsUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
    const auto& asked = std::get<FolderChooser>(dialogs.asked().back().request);
    EXPECT_EQ(asked.startFolder, desktop.core().paths().home / "Desktop");
    // Unlike the folder rows, this panel asks for one existing folder, so making a new one is not
    // offered.
    EXPECT_FALSE(asked.canCreateFolders);
    EXPECT_EQ(asked.acceptLabel, "Grant Access");
    EXPECT_TRUE(desktop.context().services->bookmarks->hasDesktopFolderBookmark());
    EXPECT_TRUE(log.waitFor("CREDENTIALS: Desktop access granted and bookmarked"));

    // The real manager's next forced scan reads the granted folder.
    std::ofstream(desktopFolder / "Credentials_Main_Hall.xml")
        << "<credentials><rk7_account>hall</rk7_account><rk7_location>ABCD-1234</rk7_location></credentials>";
    const auto manager = desktop.context().services->credentials;
    // Atomic because the scan's callback may run on another thread than the test, which polls it.
    std::atomic<bool> scanned = false;
    desktop.context().services->mainLoop->post([&] { manager->scan(true, [&](int) { scanned = true; }); });
    ASSERT_TRUE(processEventsUntil([&] { return scanned.load(); }));
    // The sets are read on the core's own loop, and the names are copied there, so the test holds
    // nothing that belongs to the manager.
    const auto names = desktop.context().services->mainLoop->call([&] {
        std::vector<std::string> listed;
        for (const auto& set : manager->currentSets()) listed.push_back(set.name);
        return listed;
    });
    EXPECT_EQ(names, std::vector<std::string>{"Main_Hall"});
    EXPECT_TRUE(log.waitFor("CREDENTIALS imported set: Main_Hall"));

    // Cleared first, or the earlier true would end the next wait at once. A cancelled panel must
    // still call back, with false, and store nothing.
    granted.reset();
    dialogs.answerPath(std::nullopt);
    const auto revision = settings().revision();
    grantDesktopAccess(pane, withShell, [&](bool result) { granted = result; });
    ASSERT_TRUE(processEventsUntil([&] { return granted.has_value(); }));
    EXPECT_FALSE(*granted);
    EXPECT_EQ(settings().revision(), revision);
}

}  // namespace mevo::app_server_pane_test
