/*
 * Drives the whole settings window over a running core and checks how edits travel from the
 * controls through the shared model into the settings file, the secret store, the autostart entry
 * and the kiosks. open() builds the window, edit() changes a model field directly, and
 * saveAndWait() or pushResultAfterPush() starts the action and runs the event loop until the
 * window answers. A Save covers all the fields, while a push stores and sends the fleet settings
 * alone. The tests then read the store, the log or the server to see what truly happened, also
 * when a step was made to fail. The window must go before the desktop and the task runner it was
 * built with.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/AtomicFile.h"
#include "platform/LaunchAtLogin.h"
#include "server/KioskCommandCenter.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationInitialState.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ToneColors.h"
#include "ui/common/UiNotifications.h"
#include "ui/settings/ConfigurationBindings.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/settings/SettingsSection.h"
#include "ui/PaneFactories.h"
#include "ui/operations/PaneFixture.h"
#include "ui/shell/MainView.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/AccessibilityWalk.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ShowCount.h"

namespace mevo::configuration_view_test {

using nlohmann::json;
using testing::processEventsUntil;
using Fields = ConfigurationModel::Fields;

// The window over a running core: its settings file, secret file, server and command centre.
class ConfigurationViewTest : public ::testing::Test {
protected:
    // Declared before view so that it is destroyed after it. It is a pointer so that a test can
    // make it with its own settings, or drop it and start over with a fresh core.
    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<ConfigurationView> view;

    // An existing desktop is reused, and settings is then ignored. Without withState the window
    // gets no app state model. A runner passed as tasks must outlive the window.
    void open(json settings = json::object(), bool withState = true, BackgroundTask* tasks = nullptr) {
        if (!desktop) desktop = std::make_unique<testing::DesktopFixture>(settings);
        auto context = PaneContext::from(desktop->context());
        if (!withState) context.model = nullptr;
        if (tasks) context.tasks = tasks;
        view = std::make_unique<ConfigurationView>(
            context, loadConfigurationInitialState(appSettings(), desktop->context().services->bookmarks.get()));
        // Set short here, as one test waits for the word to disappear again.
        view->setSavedShownFor(300);
        view->resize(900, 600);
        view->show();
    }
    AppSettings& appSettings() { return *desktop->context().services->settings; }
    // A missing key reads as JSON null, so two readings of a key that was never stored compare
    // equal.
    json stored(const std::string& key) { return appSettings().value(key).value_or(json()); }
    template <typename T, typename Value>
    void edit(const char* name, T Fields::*member, Value value) {
        // Goes to the model and past the control, so no page has to be open. T(value) turns a
        // literal into the field's own type; the port, for one, is text in the model and a number
        // in the store.
        view->model().set(name, member, T(value));
    }
    template <typename T>
    T* find(const char* name) const {
        return view->findChild<T*>(name);
    }
    bool savedShown() const {
        // The null check lets this be called when no such label exists.
        auto* saved = view->findChild<QWidget*>("SavedLabel");
        return saved && saved->isVisible();
    }
    QLabel* saveError() const { return find<QLabel>("saveError"); }
    // Saves and waits for the bar's answer; whether "Saved" showed.
    bool saveAndWait() {
        auto* button = find<QPushButton>("saveButton");
        // Counts how often the label is shown, starting before the request. Looking at isVisible()
        // alone could miss a label that came and went between two checks.
        const testing::ShowCount saved(view->findChild<QWidget*>("SavedLabel"));
        view->requestSave();
        // The button being enabled again marks the end of the save, and a shown label or error
        // says how it ended. A timeout and an error both give false.
        const bool answered =
            processEventsUntil([&] { return button->isEnabled() && (saved.count() > 0 || saveError()->isVisible()); });
        return answered && saved.count() > 0;
    }
    QString pushResultAfterPush() {
        auto* result = find<QLabel>("pushResult");
        // Emptied first, because the text of an earlier push could equal the new one and would end
        // the wait at once. If no answer comes, the empty text is returned and the caller's
        // comparison fails.
        result->clear();
        view->pushToAllKiosks();
        processEventsUntil([&] { return !result->text().isEmpty(); });
        return result->text();
    }
};

TEST_F(ConfigurationViewTest, TwelvePanesInTheirGroupsWithPushOnlyOnKioskProfilePanes) {
    open();
    auto* list = find<QListWidget>("settingsPaneList");
    QStringList rows;
    for (int index = 0; index < list->count(); ++index) {
        const auto* item = list->item(index);
        // Headers are ordinary list items that cannot be selected; the brackets added below keep
        // them apart from panes, so the Credentials header and the Credentials pane differ.
        const bool header = !(item->flags() & Qt::ItemIsSelectable);
        if (header && item->text().isEmpty()) continue;  // the gap before a group without a header
        rows << (header ? "[" + item->text() + "]" : item->text());
    }
    EXPECT_EQ(rows, QStringList({"App & Server", "Photos", "Photo Finder", "[Kiosk Profile]", "App Mode", "Templates",
                                 "Photo Editor", "Customer Flow", "Email Keyboard", "Registration", "Payments",
                                 "[Credentials]", "Credentials", "Schedules"}));
    EXPECT_EQ(view->selectedPane(), SettingsPane::appServer);
    EXPECT_EQ(list->currentItem()->text(), "App & Server");
    EXPECT_EQ(view->page(SettingsPane::photos), nullptr) << "made on first selection";

    for (const auto& info : settingsPanes()) {
        view->selectPane(info.pane);
        // Push shows on four panes only, fewer than the seven listed under the Kiosk Profile
        // header, so being in the group is not the rule.
        const bool kioskProfile = info.pane == SettingsPane::appMode || info.pane == SettingsPane::templates ||
                                  info.pane == SettingsPane::photoEditor || info.pane == SettingsPane::contactInfo;
        EXPECT_EQ(find<QPushButton>("pushButton")->isVisible(), kioskProfile) << info.title;
        // The title is passed with its size, so the conversion does not depend on a terminating
        // null.
        EXPECT_EQ(list->currentItem()->text(), QString::fromUtf8(info.title.data(), info.title.size()));
    }
    QWidget* photos = view->page(SettingsPane::photos);
    ASSERT_NE(photos, nullptr);
    // Row 1 is Photos, since App & Server at row 0 has no header above it. The same page object
    // must come back, as a new one would lose what it held.
    list->setCurrentRow(1);
    EXPECT_EQ(view->selectedPane(), SettingsPane::photos);
    EXPECT_EQ(view->page(SettingsPane::photos), photos) << "kept while the window lives";
}

// Every pane row draws its symbol, and a selected one draws it in the highlight's text colour:
// the symbol's own grey vanishes into the highlight.
// A screen reader selects a row without moving the current item; arrows move both. Each
// shows the row's pane.
TEST_F(ConfigurationViewTest, TheRowSelectedByAScreenReaderOrByArrowsShowsItsPane) {
    open();
    auto* list = find<QListWidget>("settingsPaneList");
    auto* listFace = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listFace, nullptr);
    auto* photos = testing::accessibleDescendant(*listFace, "Photos");
    ASSERT_NE(photos, nullptr);
    // Toggling through accessibility selects the row but leaves the current item where it was, so
    // the window has to bring the current item along itself.
    ASSERT_TRUE(testing::doAccessibleAction(*photos, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(view->selectedPane(), SettingsPane::photos);
    EXPECT_EQ(list->currentItem()->text(), "Photos");

    list->setFocus();
    // Proves that the current item did follow: from Photos, Down reaches Photo Finder, whereas
    // from App & Server it would only reach Photos.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentItem()->text(), "Photo Finder");
    EXPECT_EQ(view->selectedPane(), SettingsPane::photoFinder);
}

TEST_F(ConfigurationViewTest, EveryPaneRowShowsItsSymbolAlsoWhenSelected) {
    open();
    auto* list = find<QListWidget>("settingsPaneList");
    // Taken from the list's own palette, so the comparison holds under whatever theme the test
    // runs with.
    const QColor selectedText = list->palette().color(QPalette::HighlightedText);
    for (int index = 0; index < list->count(); ++index) {
        const auto* item = list->item(index);
        if (!(item->flags() & Qt::ItemIsSelectable)) continue;
        const auto name = item->text().toStdString();
        ASSERT_FALSE(item->icon().isNull()) << name;
        const QImage normal = item->icon().pixmap(64, 64).toImage();
        // Asks the icon for its Selected mode, which is what the list draws on a highlighted row,
        // without having to select each row.
        const QImage selected = item->icon().pixmap(64, 64, QIcon::Selected).toImage();
        int opaque = 0;
        int otherColour = 0;
        for (int y = 0; y < selected.height(); ++y) {
            for (int x = 0; x < selected.width(); ++x) {
                const QColor pixel = selected.pixelColor(x, y);
                // Edge pixels that are partly transparent are skipped, because blending and
                // rounding can shift their colour.
                if (pixel.alpha() < 255) continue;
                ++opaque;
                if (pixel.rgb() != selectedText.rgb()) ++otherColour;
            }
        }
        // Needed beside the next check: a blank image has no pixel of a wrong colour and would
        // pass it.
        EXPECT_GT(opaque, 0) << name;
        EXPECT_EQ(otherColour, 0) << name;
        EXPECT_NE(normal, selected) << name;
    }
}

TEST_F(ConfigurationViewTest, SaveWithoutEditsStoresEveryKeyAnnouncesItAndSaysSavedForAWhile) {
    open();
    testing::LogCapture log;
    // Connected after the window is open, so the single announcement expected below belongs to the
    // save.
    QSignalSpy flags(desktop->context().notifications, &UiNotifications::kioskFeatureFlagsChanged);
    ASSERT_TRUE(saveAndWait());
    // Values that were only defaults until now are written as well; a save stores the full set and
    // not just what was edited.
    EXPECT_EQ(stored("serverPort"), desktop->port()) << "the core's own port, stored unchanged";
    EXPECT_EQ(stored("bonjourServiceName"), "ZEMA Kiosk Mevo");
    EXPECT_EQ(stored("registrationRequireConfirm"), true);
    EXPECT_EQ(stored("imageSearchScope"), "todayThenAll");
    // The fleet settings are kept together under one key of their own, and a save fills in all 24
    // of them.
    EXPECT_EQ(appSettings().fleetSettings().size(), 24U);
    EXPECT_EQ(appSettings().secrets().keychainLoad(kTillwaveTokenAccount), std::nullopt);
    EXPECT_EQ(flags.count(), 1);
    EXPECT_TRUE(log.waitFor("IMAGES size limits updated: thumb=1920 preview=1920"));
    EXPECT_FALSE(saveError()->isVisible());
    // The wait passes once the label's short showing time, set in open(), has run out.
    EXPECT_TRUE(processEventsUntil([&] { return !savedShown(); })) << "Saved goes again";
}

// Save stores the fields as they were at the click: a change typed while the token is being
// stored belongs to the next Save.
TEST_F(ConfigurationViewTest, SaveStoresTheFieldsAsTheyWereAtTheClick) {
    // The executor keeps jobs until runAll() is called, which lets the test stop a save halfway.
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    open(json::object(), true, &heldTasks);
    edit("bonjourServiceName", &Fields::bonjourServiceName, "Booth 2");
    view->requestSave();
    // A waiting job shows that the save has begun and read its fields, so the edit that follows
    // truly falls in the middle of it.
    ASSERT_FALSE(held.jobs.empty()) << "the token step waits";
    edit("bonjourServiceName", &Fields::bonjourServiceName, "Booth 3");
    ASSERT_TRUE(processEventsUntil([&] {
        // Run inside the wait, because finishing one job may queue the next, and results need the
        // event loop to get back to the window.
        held.runAll();
        return savedShown() || saveError()->isVisible();
    }));
    // The store has the name from the click, Booth 2, although the model already said Booth 3 when
    // the settings were written.
    EXPECT_EQ(stored("bonjourServiceName"), "Booth 2");
    view.reset();  // before the held tasks it was built with
}

TEST_F(ConfigurationViewTest, ARefusedTypedNumberIsMarkedWhereTypedStoresNothingAndNeverShowsSaved) {
    open();
    // A default is not in the file until something stores it: compare with what was there.
    const json port = stored("serverPort");
    const json thumbnailWidth = stored("thumbnailMaxWidth");
    struct Case {
        SettingsPane pane;
        const char* field;
        const char* typed;
        const char* line;
    };
    // The accepted range includes 1024 and 65535, so 70000 is too high and 80 too low, while 80a
    // is not a whole number. The thumbnail row shows that a field on another page is refused in
    // the same way.
    const Case refused[] = {
        {SettingsPane::appServer, "portField", "70000", "Port must be 1024-65535"},
        {SettingsPane::appServer, "portField", "80a", "Port must be 1024-65535"},
        {SettingsPane::appServer, "portField", "", "Port must be 1024-65535"},
        {SettingsPane::appServer, "portField", "80", "Port must be 1024-65535"},
        {SettingsPane::photos, "thumbnailField", "abc", "Thumbnail width must be 32-8192 pixels"},
    };
    for (const auto& c : refused) {
        // The page has to be selected before the field is looked up, since pages are made on first
        // selection and find() would give null.
        view->selectPane(c.pane);
        auto* field = find<QLineEdit>(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        const QString before = field->text();
        // Backspace removes the selected text before typing starts, so the field ends up holding
        // the typed text alone.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        // The refusal label is found by the field's name plus a suffix: portField has
        // portFieldRefusal.
        auto* line = view->findChild<QLabel*>(QString(c.field) + "Refusal");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible()) << c.typed;
        EXPECT_EQ(line->text(), c.line);
        EXPECT_TRUE(field->property("refused").toBool()) << c.typed;
        EXPECT_EQ(field->accessibleDescription(), c.line);
        // Taken after the typing and just before the save, so a write by either the save itself or
        // a step within it would show.
        const auto revision = appSettings().revision();
        EXPECT_FALSE(saveAndWait()) << '"' << c.typed << "\" shows no Saved";
        EXPECT_EQ(saveError()->text(), QString("Not saved: %1").arg(c.line));
        EXPECT_EQ(appSettings().revision(), revision) << "nothing is stored";
        EXPECT_EQ(stored("serverPort"), port);
        EXPECT_EQ(stored("thumbnailMaxWidth"), thumbnailWidth);
        field->selectAll();
        // Putting the accepted text back matters for the next case too: a field still refused
        // would block the save and be named in its message.
        QTest::keyClicks(field, before);
        EXPECT_FALSE(line->isVisible()) << "the accepted text clears the mark";
        EXPECT_FALSE(field->property("refused").toBool());
    }

    view->selectPane(SettingsPane::appServer);
    auto* portField = find<QLineEdit>("portField");
    portField->selectAll();
    // A leading plus sign is accepted, and the value is stored as the number 9100.
    QTest::keyClicks(portField, "+9100");
    // Changing pages between the two edits shows that one save takes in fields typed on different
    // pages.
    view->selectPane(SettingsPane::photos);
    auto* thumbnail = find<QLineEdit>("thumbnailField");
    thumbnail->selectAll();
    QTest::keyClicks(thumbnail, "640");
    ASSERT_TRUE(saveAndWait());
    EXPECT_FALSE(saveError()->isVisible());
    EXPECT_EQ(stored("serverPort"), 9100);
    EXPECT_EQ(stored("thumbnailMaxWidth"), 640);
}

TEST_F(ConfigurationViewTest, TheTokenIsStoredAsTypedAndAnEmptyOneIsDeleted) {
    open();
    testing::LogCapture log;
    // The spaces on both sides must survive, so the token is not trimmed on its way to the secret
    // store.
    edit("tillwaveToken", &Fields::tillwaveToken, " s ");
    ASSERT_TRUE(saveAndWait());
    EXPECT_EQ(appSettings().secrets().keychainLoad(kTillwaveTokenAccount), " s ");
    // The token goes to the secret store only; no key in the ordinary settings may hold it.
    EXPECT_FALSE(appSettings().value("tillwaveToken"));
    edit("tillwaveToken", &Fields::tillwaveToken, "");
    ASSERT_TRUE(saveAndWait());
    EXPECT_EQ(appSettings().secrets().keychainLoad(kTillwaveTokenAccount), std::nullopt);
}

TEST_F(ConfigurationViewTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
    open();
    const auto paths = desktop->core().paths();
    edit("launchAtLogin", &Fields::launchAtLogin, true);
    ASSERT_TRUE(saveAndWait());
    // The line is searched for with a newline on both sides, so it must match in full and not just
    // begin with the program's path.
    const auto text = readFile(launch_at_login::autostartFile(paths)).value_or("");
    EXPECT_NE(text.find("\nExec=" + launch_at_login::runningProgram().string() + "\n"), std::string::npos) << text;
    // Clearing the field changes nothing on disk by itself; the entry is removed by the save that
    // follows.
    edit("launchAtLogin", &Fields::launchAtLogin, false);
    ASSERT_TRUE(saveAndWait());
    EXPECT_FALSE(std::filesystem::exists(launch_at_login::autostartFile(paths)));
}

TEST_F(ConfigurationViewTest, EachRefusalIsLoggedAndShownInsteadOfSaved) {
    struct Case {
        const char* name;
        const char* logLine;
        const char* shown;
    };
    // Each case makes one step of the save fail. The log texts stop after the colon, because the
    // reason that follows depends on the system.
    for (const auto& c : {Case{"secret", "ERROR SETTINGS tillwaveToken could not be saved: ", "the point-of-sale token"},
                          Case{"autostart", "ERROR SETTINGS launch at login could not be changed: ", "launch at login"},
                          Case{"settings", "ERROR SETTINGS could not be written: ", "the settings"}}) {
        SCOPED_TRACE(c.name);
        // The window is dropped before the desktop it uses. Dropping both makes open() build a new
        // core, so neither the damage nor the stored values of one case reach the next.
        view.reset();
        desktop.reset();
        open();
        const auto paths = desktop->core().paths();
        const std::string name = c.name;
        if (name == "secret") {
            // A folder where the secrets file goes: every write of it fails, whoever runs.
            std::filesystem::remove(SecretStore::fileFor(paths));
            std::filesystem::create_directories(SecretStore::fileFor(paths));
        } else if (name == "autostart") {
            const auto folder = launch_at_login::autostartFile(paths).parent_path();
            std::filesystem::remove_all(folder);
            // A plain file now stands where the autostart folder belongs, so no entry can be
            // created inside it. The write returns an error on failure, hence the check for false.
            ASSERT_FALSE(writeFileAtomically(folder, "not a folder"));
            edit("launchAtLogin", &Fields::launchAtLogin, true);
        } else {
            desktop->settingsFile().setFailing(true);
        }
        testing::LogCapture log;
        // Both edits are made in every case: the token so that its text can be searched for in the
        // log, and the port to see whether the settings were written.
        edit("tillwaveToken", &Fields::tillwaveToken, "tok-SECRET-1");
        edit("serverPort", &Fields::serverPort, "9100");
        EXPECT_FALSE(saveAndWait());
        EXPECT_TRUE(saveError()->isVisible());
        EXPECT_EQ(saveError()->text(), QString("Not saved: %1 \u2014 see the log").arg(c.shown));
        EXPECT_EQ(saveError()->palette().color(QPalette::WindowText), toneColor(TextTone::red, view->palette()));
        EXPECT_TRUE(log.waitFor(c.logLine));
        EXPECT_EQ(log.text().find("tok-SECRET-1"), std::string::npos);
        // A failed save leaves the edits in the fields, so they can be saved again without
        // retyping.
        EXPECT_EQ(view->model().fields().serverPort, "9100");
        // Writing the settings is all or nothing, so when that step fails no key is stored. A
        // failed token or autostart step does not hold it back: 9100 is stored although the window
        // says that not everything was saved.
        if (name == "settings") {
            EXPECT_EQ(stored("serverPort"), desktop->port()) << "none of the keys is stored";
            EXPECT_FALSE(appSettings().value("fleetSettings"));
        } else {
            EXPECT_EQ(stored("serverPort"), 9100) << "the settings are still written";
        }
    }
}

TEST_F(ConfigurationViewTest, PushStoresTheFleetAloneAndSendsItToKiosksOnlineNow) {
    open({{"fleetSettings", {{"staffSupportPin", "1234"}, {"kioskMode", "themed"}, {"reprintLimit", 2}}}});
    // The second argument is how long ago the kiosk was last heard from. With the limit at 120
    // seconds, A at 10 and B at 119 are online, while C at exactly 120 and D at 121 are not.
    ASSERT_TRUE(desktop->reportKioskSession("A", std::chrono::seconds(10)));
    ASSERT_TRUE(desktop->reportKioskSession("B", std::chrono::seconds(119)));
    ASSERT_TRUE(desktop->reportKioskSession("C", std::chrono::seconds(120)));
    ASSERT_TRUE(desktop->reportKioskSession("D", std::chrono::seconds(121)));
    view->selectPane(SettingsPane::appMode);
    testing::LogCapture log;
    // Left unsaved on purpose: the push must not carry this edit into the store.
    edit("serverPort", &Fields::serverPort, "9100");
    edit("fleetAllowShiftZoom", &Fields::fleetAllowShiftZoom, true);

    EXPECT_EQ(pushResultAfterPush(), "Pushed to 2 kiosks");
    EXPECT_TRUE(log.waitFor("FLEET settings pushed to A, B"));
    EXPECT_FALSE(savedShown());
    EXPECT_EQ(stored("serverPort"), desktop->port()) << "a push stores the fleet alone";
    // Values that were not edited come through the push unchanged. They are read as text, so the
    // stored number 2 comes back as "2", and the field fleetAllowShiftZoom appears under the key
    // kioskAllowShiftZoom.
    const auto fleet = appSettings().fleetSettings();
    EXPECT_EQ(fleet.at("staffSupportPin"), "1234");
    EXPECT_EQ(fleet.at("kioskMode"), "themed");
    EXPECT_EQ(fleet.at("reprintLimit"), "2");
    EXPECT_EQ(fleet.at("kioskAllowShiftZoom"), "true");

    json command;
    ASSERT_TRUE(processEventsUntil([&] {
        // With wait=0 the server answers at once even when nothing is queued, so the request is
        // repeated until the command is there. It is kept outside the lambda for the checks that
        // follow.
        command = json::parse(desktop->getBody("/kioskcommands?kioskId=A&wait=0"), nullptr, false);
        return command.contains("command");
    }));
    EXPECT_EQ(command["command"]["type"], "applySettings");
    // The command carries the whole fleet and not just the changed key.
    EXPECT_EQ(command["command"]["settings"], json(fleet));
    EXPECT_FALSE(json::parse(desktop->getBody("/kioskcommands?kioskId=C&wait=0")).contains("command"));

    // B goes from 119 to 124 seconds and drops out, while A is at most 15 seconds old and stays
    // online.
    desktop->clock().advance(std::chrono::seconds(5));
    EXPECT_EQ(pushResultAfterPush(), "Pushed to 1 kiosk");
    // The text also matches the beginning of the first push's line, "A, B", so two matches are
    // expected. The next check shows that only one of them named B.
    EXPECT_TRUE(log.waitFor("FLEET settings pushed to A", 2));
    EXPECT_EQ(log.count("FLEET settings pushed to A, B"), 1);

    // Five minutes puts each of the kiosks past the limit. The push then has no one to go to and
    // logs nothing, but the fleet is still stored.
    desktop->clock().advance(std::chrono::minutes(5));
    edit("fleetPromptPhone", &Fields::fleetPromptPhone, true);
    const int pushedBefore = log.count("FLEET settings pushed");
    EXPECT_EQ(pushResultAfterPush(), "No kiosks online");
    EXPECT_EQ(appSettings().fleetSettings().at("promptPhone"), "true") << "stored all the same";
    EXPECT_EQ(log.count("FLEET settings pushed"), pushedBefore);
}

TEST_F(ConfigurationViewTest, AKioskWaitingInALongPollGetsThePushAtOnce) {
    open({{"fleetSettings", {{"staffSupportPin", "1234"}}}});
    ASSERT_TRUE(desktop->reportKioskSession("A", std::chrono::seconds(10)));
    // A waits on a long poll, as kiosks do between commands.
    testing::LoopbackClient poll(desktop->port());
    // Sent without reading the reply, so the request stays open at the server while the test goes
    // on.
    poll.send("GET /kioskcommands?kioskId=A&wait=25 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const auto center = desktop->context().services->commandCenter;
    // The push must wait until the server has registered the poll. Pushed earlier, the command
    // would be queued and picked up on arrival, and the test would say nothing about a kiosk
    // already waiting.
    ASSERT_TRUE(processEventsUntil([&] { return center->waitingCount() == 1; }));
    view->selectPane(SettingsPane::appMode);
    edit("fleetAllowShiftZoom", &Fields::fleetAllowShiftZoom, true);

    EXPECT_EQ(pushResultAfterPush(), "Pushed to 1 kiosk");
    // Well before the poll's own end: the push answers it.
    const auto reply = testing::ParsedReply::parse(poll.readUntilClosed(std::chrono::seconds(15)).value_or(""));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    auto command = json::parse(reply->body, nullptr, false);
    ASSERT_TRUE(command.contains("command")) << reply->body;
    EXPECT_EQ(command["command"]["type"], "applySettings");
    EXPECT_EQ(command["command"]["settings"], json(appSettings().fleetSettings()));
    EXPECT_EQ(command["command"]["settings"]["kioskAllowShiftZoom"], "true");
    // Nothing may remain in the queue, or the kiosk would get the same command again on its next
    // poll.
    EXPECT_FALSE(center->takePending("A")) << "delivered, not left queued";
}

TEST_F(ConfigurationViewTest, PushWithoutTheAppStateIsNotAvailable) {
    // The second argument leaves the window without the app state model. The push then reports
    // that it is not available, and the fleet settings still hold the 24 keys that a save leaves.
    open(json::object(), false);
    view->selectPane(SettingsPane::templates);
    EXPECT_EQ(pushResultAfterPush(), "Not available");
    EXPECT_EQ(appSettings().fleetSettings().size(), 24U);
}

TEST_F(ConfigurationViewTest, ReturnSavesButNotWhileADialogIsOpen) {
    open();
    view->activateWindow();
    auto* list = find<QListWidget>("settingsPaneList");
    list->setFocus();
    // Focus arrives through the event loop, so it is waited for; a key sent before the window is
    // active might not trigger the save.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == list; }));
    const testing::ShowCount saved(view->findChild<QWidget*>("SavedLabel"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(processEventsUntil([&] { return saved.count() > 0; }));
    EXPECT_EQ(stored("bonjourServiceName"), "ZEMA Kiosk Mevo");

    // The first save stored this key, so it is removed to make a second save visible: the key
    // would come back.
    ASSERT_FALSE(appSettings().remove("bonjourServiceName"));
    auto* dialog = new QDialog(view.get());
    dialog->setModal(true);
    dialog->show();
    // Only once the dialog is the active modal widget does it hold the keys back, so they are not
    // sent before that.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeModalWidget() == dialog; }));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter);
    // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
    // save time to write.
    QTest::qWait(200);
    EXPECT_FALSE(appSettings().value("bonjourServiceName"));
    dialog->close();
    dialog->deleteLater();
}

TEST_F(ConfigurationViewTest, TwoControlsBoundToOneFieldAgree) {
    open();
    // As locals, both controls are destroyed before the view member, so the model they are bound
    // to outlives them.
    QLineEdit first;
    QLineEdit second;
    bindText(&first, view->model(), "bonjourServiceName", &Fields::bonjourServiceName);
    bindText(&second, view->model(), "bonjourServiceName", &Fields::bonjourServiceName);
    EXPECT_EQ(second.text(), "ZEMA Kiosk Mevo");
    // Typing goes into the first control only; the second is updated through the model, and at
    // once, as no events are run in between.
    QTest::keyClicks(&first, " 2");
    EXPECT_EQ(second.text(), "ZEMA Kiosk Mevo 2");
    EXPECT_EQ(view->model().fields().bonjourServiceName, "ZEMA Kiosk Mevo 2");
}

TEST_F(ConfigurationViewTest, TheSettingsSectionOpensOnWhatIsStoredEachTime) {
    // Made here without open(), because this test needs the main window and not a settings window
    // of its own; appSettings() works as soon as the desktop exists.
    desktop = std::make_unique<testing::DesktopFixture>();
    MainView main(desktop->context(), &paneFactory);
    main.resize(1100, 700);
    main.show();
    // Selects the section and waits until its window has loaded. The cast gives null while another
    // pane is showing, so both pointers are checked before use.
    const auto openedPort = [&]() -> std::string {
        main.select(SidebarSection::settings);
        SettingsSection* section = nullptr;
        if (!processEventsUntil([&] {
                section = qobject_cast<SettingsSection*>(main.pane());
                return section && section->view();
            })) {
            // A readable text in place of a port makes the comparison fail with a clear message,
            // and no null pointer is followed.
            return "(not loaded)";
        }
        return section->view()->model().fields().serverPort;
    };
    EXPECT_EQ(openedPort(), std::to_string(desktop->port()));
    // Written straight to the store, past the settings window, so the model that is open at this
    // moment still holds the old port.
    ASSERT_FALSE(appSettings().set("serverPort", 9001));
    // Leaving the section and coming back is what loads the fields anew, so the second reading
    // gives 9001.
    main.select(SidebarSection::status);
    EXPECT_EQ(openedPort(), "9001");
}

}  // namespace mevo::configuration_view_test
