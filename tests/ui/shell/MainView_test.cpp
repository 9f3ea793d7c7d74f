/*
 * Tests the main window's content: which sidebar rows each mode and switch gives, which section is
 * selected, which pane is built and how the layout holds its sizes. A fixture keeps real settings
 * in a temporary home and builds views over it on demand; stored settings are read when a view is
 * built, and later switch changes show after the feature-flag signal. Mode changes show at once
 * and reach the file later, so tests poll the event loop for them. Deferred deletions are flushed
 * by hand where a test depends on an old pane being gone. The last two tests cover the full
 * content over a running core and small shared widgets.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <atomic>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "server/ServiceSet.h"
#include "state/BookmarkService.h"
#include "support/TempHome.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/UiNotifications.h"
#include "ui/PaneFactories.h"
#include "ui/shell/MainView.h"
#include "ui/common/ControllerActions.h"
#include "ui/common/ViewContext.h"
#include "ui/MainContent.h"
#include "ui/health/HealthTestSupport.h"
#include "ui/health/KioskDownBanner.h"
#include "ui/support/StateLoop.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using nlohmann::json;
using S = SidebarSection;

// The desktop app's shared helpers over a main loop with the state, the settings file (whose
// writes a test can refuse) and the folder grants.
class MainViewTest : public ::testing::Test {
protected:
    // Runs as the initializer of `services`, so it may use just the members declared above that
    // one, such as `home` and `state`. The settings and the bookmark service share one store. The
    // write callback looks at `refuseWrites` on each write, so a test can let the first writes
    // through and refuse later ones; a returned text is the error, and the real path writes with
    // owner-only permissions.
    ServiceSet makeServices() {
        std::filesystem::create_directories(home.paths().configFolder());
        auto store = SettingsStore::open(home.paths().settingsFile(), [this](const std::filesystem::path& file, std::string_view text) {
                         if (refuseWrites) return std::optional<std::string>("The settings file could not be written.");
                         return writeFileAtomically(file, text, 0600);
                     }).store;
        ServiceSet made;
        made.settings = std::make_shared<AppSettings>(store, home.paths());
        made.bookmarks = std::make_shared<BookmarkService>(store);
        made.appState = state.state();
        made.mainLoop = &state.loop();
        return made;
    }

    // The context points at the fixture's own members, so a view sees later changes to them, such
    // as a replaced service set, and must be destroyed before the fixture.
    ViewContext context() { return {&model, &tasks, &writer, &actions, &services, nullptr, &notifications}; }
    std::unique_ptr<MainView> view() { return std::make_unique<MainView>(context(), &paneFactory); }
    AppSettings& settings() { return *services.settings; }
    // `set` gives back an error, if any, hence the ASSERT_FALSE. A fatal failure here leaves this
    // helper and not the calling test.
    void store(const std::string& key, json value) { ASSERT_FALSE(settings().set(key, std::move(value))); }
    // Reads from disk, not from the store, to show what was really written. With no file yet it
    // gives an empty object, so a polling condition can run before the first write.
    json storedFile() {
        const auto text = readFile(home.paths().settingsFile());
        return text ? json::parse(*text) : json::object();
    }

    // Members are built in this order and destroyed in reverse: the application must exist before
    // any widget, and `services` before the writer that takes its settings.
    testing::TestApplication app;
    testing::TempHome home;
    // Atomic because the store's write callback can run on a background task while the test
    // changes it.
    std::atomic<bool> refuseWrites = false;
    testing::StateLoop state;
    // The shell's current set, which a folder change replaces.
    ServiceSet services = makeServices();
    AppStateModel model{state.loop(), state.state(), systemClock()};
    BackgroundTask tasks{2};
    SettingsWriter writer{services.settings, tasks};
    UiNotifications notifications;
    ControllerActions actions;
};

// The sidebar as staff read it: "[Group]" headers, then rows; the marked row in "*...*".
QStringList sidebarTexts(MainView& view) {
    QStringList texts;
    auto* list = view.findChild<QListWidget*>("SidebarList");
    for (int i = 0; i < list->count(); ++i) {
        auto* item = list->item(i);
        const bool header = !(item->flags() & Qt::ItemIsSelectable);
        texts << (header ? "[" + item->text() + "]" : item->isSelected() ? "*" + item->text() + "*" : item->text());
    }
    return texts;
}

QString shownSection(MainView& view) { return view.pane() ? view.pane()->property("section").toString() : QString(); }

// Changes the list's current row, so the selection travels from the sidebar to the view, unlike
// `select`, which starts at the view. The title must match exactly one row.
void chooseRow(MainView& view, const QString& title) {
    auto* list = view.findChild<QListWidget*>("SidebarList");
    const auto found = list->findItems(title, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << title.toStdString();
    list->setCurrentItem(found.front());
}

// Expected rows in display order. Theming sits between the other two lists because its group drops
// out as a whole when themed mode is off, and In Operation leaves just the first list, plus Remote
// Prints when that is on.
const QStringList kOperations{"[Operations]", "Dashboard", "Kiosk Monitor", "Photo Finder"};
const QStringList kAfterOperations{
    "[Configuration]", "Background Removal", "Devices", "Printing", "Image Sync", "Settings",
    "[Products]", "Packages", "Add-ons", "Cart & Pricing",
    "[Passwords & Locks]", "Advanced", "Pins & Locks",
    "[System Status]", "Job History", "Analytics", "Registrations", "Entitlements", "Status", "About"};
const QStringList kTheming{"[Styles and Theming]", "Themes & Schedules", "Theme Builder", "Media Library"};

// Drops the selection marks so a whole sidebar can be compared whatever row is selected:
// "*Dashboard*" has 11 characters, and the 9 from position 1 are "Dashboard".
QStringList unmarked(QStringList texts) {
    for (auto& text : texts) {
        if (text.startsWith('*')) text = text.mid(1, text.size() - 2);
    }
    return texts;
}

TEST_F(MainViewTest, SidebarGroupsFollowTheModeAndTheSwitches) {
    struct Case {
        json stored;
        QStringList expected;
    };
    // An absent switch counts as its default: remote prints off, themed mode and backgrounds on,
    // mode Setup. The last case shows that In Operation still honours the remote prints switch.
    const Case cases[] = {
        {json::object(), kOperations + kTheming + kAfterOperations},
        {{{"remotePrintEnabled", true}}, kOperations + QStringList{"Remote Prints"} + kTheming + kAfterOperations},
        {{{"featureThemedMode", false}}, kOperations + kAfterOperations},
        {{{"featureBackgrounds", false}}, [] {
             auto rows = kOperations + kTheming + kAfterOperations;
             rows.removeOne("Background Removal");
             return rows;
         }()},
        {{{"operatingMode", "inOperation"}}, kOperations},
        {{{"operatingMode", "inOperation"}, {"remotePrintEnabled", true}, {"featureThemedMode", false}},
         kOperations + QStringList{"Remote Prints"}},
    };
    for (const auto& c : cases) {
        // The cases share one settings store, so each starts by removing what an earlier one may
        // have left. Removing an absent key is no error, as the first case needs.
        for (const char* key : {"remotePrintEnabled", "featureThemedMode", "featureBackgrounds", "operatingMode"}) {
            ASSERT_FALSE(settings().remove(key));
        }
        for (const auto& [key, value] : c.stored.items()) store(key, value);
        auto shown = view();
        EXPECT_EQ(unmarked(sidebarTexts(*shown)), c.expected) << c.stored.dump();
    }
}

TEST_F(MainViewTest, InitialSelection) {
    struct Case {
        json stored;
        QString section;
    };
    // The stored text must match a section's raw value exactly: "Status" falls back to the
    // dashboard while "status" opens. In Operation also narrows the choice, so "analytics" falls
    // back there though it names a real section.
    const Case cases[] = {
        {json::object(), "dashboard"},
        {{{"defaultSection", ""}}, "dashboard"},
        {{{"defaultSection", "foo"}}, "dashboard"},
        {{{"defaultSection", "Status"}}, "dashboard"},
        {{{"defaultSection", "status"}}, "status"},
        {{{"defaultSection", "photoFinder"}, {"operatingMode", "inOperation"}}, "photoFinder"},
        // A Setup section must not open In Operation, where the mode password guards Setup.
        {{{"defaultSection", "analytics"}, {"operatingMode", "inOperation"}}, "dashboard"},
        {{{"defaultSection", "settings"}, {"operatingMode", "inOperation"}}, "dashboard"},
    };
    for (const auto& c : cases) {
        for (const char* key : {"defaultSection", "operatingMode"}) ASSERT_FALSE(settings().remove(key));
        for (const auto& [key, value] : c.stored.items()) store(key, value);
        auto shown = view();
        const auto trace = c.stored.dump();
        ASSERT_TRUE(shown->selectedSection()) << trace;
        EXPECT_EQ(QString::fromUtf8(shown->selectedSection()->rawValue().data()), c.section) << trace;
        EXPECT_EQ(shownSection(*shown), c.section) << trace;
        EXPECT_TRUE(sidebarTexts(*shown).contains("*" + translatedTitle(shown->selectedSection()->title()) + "*")) << trace;
        // The stored choice is left as it was.
        EXPECT_EQ(storedFile().value("defaultSection", json()), c.stored.value("defaultSection", json())) << trace;
    }
}

TEST_F(MainViewTest, AnUnknownModeTextOpensInSetupAndTheFirstChangeWritesARawValue) {
    // The raw value is "setup" in lower case, so "Setup" is unknown text and falls back to the
    // default mode.
    store("operatingMode", "Setup");
    auto shown = view();
    EXPECT_EQ(shown->operatingMode(), OperatingMode::setup);
    EXPECT_EQ(unmarked(sidebarTexts(*shown)), kOperations + kTheming + kAfterOperations);
    shown->setOperatingMode(OperatingMode::inOperation);
    EXPECT_EQ(unmarked(sidebarTexts(*shown)), kOperations);
    ASSERT_TRUE(testing::processEventsUntil([&] { return storedFile().value("operatingMode", "") == "inOperation"; }));
}

TEST_F(MainViewTest, ModeChangesMoveOnlySetupSelections) {
    store("remotePrintEnabled", true);
    auto shown = view();
    // Goes back to Setup before each selection, so the last call is a real change of mode every
    // time; a selection made in Setup is what that change may move.
    const auto toInOperationFrom = [&](std::optional<S> selection) {
        shown->setOperatingMode(OperatingMode::setup);
        shown->select(selection);
        shown->setOperatingMode(OperatingMode::inOperation);
        return shown->selectedSection();
    };
    EXPECT_EQ(toInOperationFrom(S::settings), S::dashboard);
    EXPECT_EQ(shownSection(*shown), "dashboard");
    EXPECT_EQ(toInOperationFrom(S::photoFinder), S::photoFinder);
    // No selection is kept as none: the pane falls back to the dashboard, yet no row is marked.
    EXPECT_EQ(toInOperationFrom(std::nullopt), std::nullopt);
    EXPECT_EQ(shownSection(*shown), "dashboard");
    EXPECT_FALSE(sidebarTexts(*shown).join(' ').contains('*'));

    // Remote Prints is allowed In Operation even while its row is hidden.
    store("remotePrintEnabled", false);
    EXPECT_EQ(toInOperationFrom(S::remotePrints), S::remotePrints);
    EXPECT_EQ(unmarked(sidebarTexts(*shown)), kOperations + QStringList{"Remote Prints"});  // not reloaded yet
    shown->select(S::kioskMonitor);
    shown->setOperatingMode(OperatingMode::setup);
    EXPECT_EQ(shown->selectedSection(), S::kioskMonitor);
    // Compares counts alone, as one row carries the selection marks: 4 + 1 + 4 + 20 = 29 entries.
    EXPECT_EQ(sidebarTexts(*shown).size(), (kOperations + QStringList{"Remote Prints"} + kTheming + kAfterOperations).size());
    EXPECT_TRUE(sidebarTexts(*shown).contains("*Kiosk Monitor*"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return storedFile().value("operatingMode", "") == "setup"; }));
}

TEST_F(MainViewTest, RemotePrintsStaysInOperationWithItsRowHidden) {
    auto shown = view();
    // The switch is off and the sidebar has heard of it: no row anywhere.
    store("remotePrintEnabled", false);
    Q_EMIT notifications.kioskFeatureFlagsChanged();
    EXPECT_FALSE(sidebarTexts(*shown).join(' ').contains("Remote Prints"));
    shown->select(S::remotePrints);
    EXPECT_EQ(shownSection(*shown), "remotePrints");

    shown->setOperatingMode(OperatingMode::inOperation);
    EXPECT_EQ(shown->selectedSection(), S::remotePrints);
    EXPECT_EQ(shownSection(*shown), "remotePrints");
    EXPECT_EQ(sidebarTexts(*shown), kOperations);  // hidden, and no other row marked
    shown->setOperatingMode(OperatingMode::setup);
    EXPECT_EQ(shown->selectedSection(), S::remotePrints);
}

TEST_F(MainViewTest, ARefusedModeWritePutsTheOldModeBackAndSaysWhy) {
    auto shown = view();
    shown->select(S::settings);
    std::vector<OperatingMode> reported;
    // Records each report, to show that the change is announced twice: first the new mode, then
    // the old one on its return.
    QObject::connect(shown.get(), &MainView::operatingModeChanged, [&](OperatingMode mode) { reported.push_back(mode); });
    refuseWrites = true;
    shown->setOperatingMode(OperatingMode::inOperation);
    // The sidebar follows the new mode before the outcome of the write is known.
    EXPECT_EQ(unmarked(sidebarTexts(*shown)), kOperations);
    // The failure comes back through the event loop; until then the view stays In Operation.
    ASSERT_TRUE(testing::processEventsUntil([&] { return shown->operatingMode() == OperatingMode::setup; }));
    EXPECT_EQ(reported, (std::vector<OperatingMode>{OperatingMode::inOperation, OperatingMode::setup}));
    EXPECT_EQ(unmarked(sidebarTexts(*shown)), kOperations + kTheming + kAfterOperations);
    auto* alert = shown->findChild<QMessageBox*>("operatingModeAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains("The settings file could not be written."));
    EXPECT_FALSE(storedFile().contains("operatingMode"));
}

TEST_F(MainViewTest, SwitchReloadsHideRowsOnlyWhenAnnounced) {
    store("remotePrintEnabled", true);
    auto shown = view();
    shown->select(S::mediaLibrary);
    // Media Library belongs to the theming group, so this switch takes its row away, but not
    // before the signal.
    store("featureThemedMode", false);
    EXPECT_EQ(shown->selectedSection(), S::mediaLibrary);  // stored without the signal: nothing changes
    EXPECT_TRUE(sidebarTexts(*shown).contains("*Media Library*"));
    Q_EMIT notifications.kioskFeatureFlagsChanged();
    EXPECT_EQ(shown->selectedSection(), S::dashboard);
    EXPECT_FALSE(sidebarTexts(*shown).contains("[Styles and Theming]"));
    EXPECT_TRUE(sidebarTexts(*shown).contains("*Dashboard*"));

    shown->select(S::remotePrints);
    store("remotePrintEnabled", false);
    Q_EMIT notifications.kioskFeatureFlagsChanged();
    // A reload that takes away the selected row moves the selection, even for Remote Prints. A
    // section selected after its row was already gone stays, as in
    // RemotePrintsStaysInOperationWithItsRowHidden.
    EXPECT_EQ(shown->selectedSection(), S::dashboard);
    EXPECT_FALSE(sidebarTexts(*shown).contains("Remote Prints"));

    // Turning switches on never moves the selection.
    shown->select(S::devices);
    store("featureThemedMode", true);
    store("remotePrintEnabled", true);
    Q_EMIT notifications.kioskFeatureFlagsChanged();
    EXPECT_EQ(shown->selectedSection(), S::devices);
    EXPECT_TRUE(sidebarTexts(*shown).contains("*Devices*"));
    EXPECT_TRUE(sidebarTexts(*shown).contains("Remote Prints"));
}

TEST_F(MainViewTest, APaneLivesWhileItsSectionStaysSelected) {
    auto shown = view();
    shown->show();
    chooseRow(*shown, "Settings");
    EXPECT_EQ(shown->selectedSection(), S::settings);
    // The guarded pointer turns null when the pane is deleted, which tells a kept pane from a
    // rebuilt one; a new pane could reuse the old address.
    QPointer<QWidget> pane = shown->pane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->property("section").toString(), "settings");

    // A kiosk's session report, a switch reload and a redraw leave the pane as it is.
    model.post([](AppState& state) { state.addConnectingSession("K1"); });
    // Waits until the report has reached the model, as the pane check below would mean nothing
    // before that.
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.state().kioskSessions.count("K1") == 1; }));
    Q_EMIT notifications.kioskFeatureFlagsChanged();
    shown->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->pane(), pane.data());

    chooseRow(*shown, "Status");
    // The old pane goes as the event loop's deferred deletions run; tests have no running loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pane.isNull());
    chooseRow(*shown, "Settings");
    ASSERT_NE(shown->pane(), nullptr);
    EXPECT_EQ(shown->pane()->property("section").toString(), "settings");
}

TEST_F(MainViewTest, PanesBuiltAfterAFolderChangeTakeTheNewServices) {
    auto shown = view();
    shown->select(S::mediaLibrary);
    QPointer<QWidget> before = shown->pane();
    // A folder change hands the shell a new set; here one whose settings name another folder.
    auto moved = std::make_shared<AppSettings>(SettingsStore::inMemory(), home.paths());
    ASSERT_FALSE(moved->set("kioskBasePath", "/srv/moved"));
    // Replaces the pointers inside the set the context refers to; the open view is told nothing,
    // so its present pane keeps the old folder.
    services.settings = moved;
    services.bookmarks = nullptr;
    EXPECT_EQ(before->property("kioskFolder").toString().toStdString(), home.paths().defaultKioskFolder().string());
    // Leaving the section first forces a new pane, as a pane stays while its section remains
    // selected.
    shown->select(S::devices);
    shown->select(S::mediaLibrary);
    EXPECT_EQ(shown->pane()->property("kioskFolder").toString(), "/srv/moved");
    EXPECT_FALSE(shown->pane()->property("hasAccess").toBool());
}

TEST_F(MainViewTest, TheWindowKeepsItsMinimumAndTheSidebarItsWidths) {
    QMainWindow window;
    window.setCentralWidget(view().release());
    auto* shown = static_cast<MainView*>(window.centralWidget());
    window.resize(1000, 650);
    window.show();
    window.resize(600, 400);
    QCoreApplication::processEvents();
    EXPECT_GE(window.width(), 800);
    EXPECT_GE(window.height(), 500);
    EXPECT_GE(shown->width(), 800);
    EXPECT_GE(shown->height(), 500);

    auto* splitter = shown->findChild<QSplitter*>("mainSplitter");
    auto* sidebar = shown->findChild<QWidget*>("sidebarColumn");
    window.resize(1000, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->width(), 200);
    // One width below the limits, one above and one inside: 20 must end at 180 or more, 600 at 240
    // or less, and 230 already fits.
    for (const int wanted : {20, 600, 230}) {
        splitter->setSizes({wanted, 1000 - wanted});
        QCoreApplication::processEvents();
        EXPECT_GE(sidebar->width(), 180) << wanted;
        EXPECT_LE(sidebar->width(), 240) << wanted;
    }
}

TEST_F(MainViewTest, TheSidebarAtItsHintedHeightShowsEveryRow) {
    QMainWindow window;
    window.setCentralWidget(view().release());
    auto* list = window.findChild<QListWidget*>("SidebarList");
    // The default sidebar has 4 + 4 + 20 = 28 entries, headers included, so this guards against a
    // short list that would fit at almost any height.
    ASSERT_GT(list->count(), 20);  // the setup sidebar with every group
    window.resize(1000, window.sizeHint().height());
    window.show();
    QCoreApplication::processEvents();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_LE(last.bottom(), list->viewport()->height()) << list->viewport()->height();
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}

TEST_F(MainViewTest, EveryPaneOpensUnderExactlyOneTitle) {
    auto shown = view();
    shown->resize(1000, 650);
    shown->show();
    for (const auto section : SidebarSection::allCases()) {
        shown->select(section);
        // The replaced pane waits for deferred deletion; until it is gone its title could be found
        // among the children and counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList titles;
        for (auto* label : shown->findChildren<QLabel*>()) {
            // A title label can go by either name, so both count, and a pane showing both would
            // fail. Visibility is asked relative to the view, which leaves out a title hidden
            // inside it.
            const bool title = label->objectName() == "paneTitle" || label->objectName() == "hostPaneTitle";
            if (title && label->isVisibleTo(shown.get())) titles << label->text();
        }
        EXPECT_EQ(titles.size(), 1) << std::string(section.rawValue()) << ": " << titles.join("|").toStdString();
    }
}

TEST_F(MainViewTest, DetailColumnStacksTheWarningsAboveThePane) {
    auto shown = view();
    // Declared after the view so that they are destroyed first and leave their slots. In the other
    // order the view would delete its child widgets, and these live on the stack.
    QLabel network("network"), down("down");
    // Placed in the reverse of the expected order: the slots fix the stacking, not the calls.
    shown->placeKioskDownWarning(&down);
    shown->placeLocalNetworkWarning(&network);
    auto* column = shown->findChild<QWidget*>("detailColumn");
    QStringList order;
    for (int i = 0; i < column->layout()->count(); ++i) order << column->layout()->itemAt(i)->widget()->objectName();
    EXPECT_EQ(order, (QStringList{"localNetworkSlot", "kioskDownSlot", "PaneHost"}));
    EXPECT_EQ(down.parentWidget()->objectName(), "kioskDownSlot");
    EXPECT_EQ(network.parentWidget()->objectName(), "localNetworkSlot");
}

TEST_F(MainViewTest, EmptySlotsTakeNoSpace) {
    auto shown = view();
    shown->resize(1000, 650);
    shown->show();
    QCoreApplication::processEvents();
    for (const char* name : {"localNetworkSlot", "kioskDownSlot", "sidebarFooterSlot"}) {
        EXPECT_FALSE(shown->findChild<QWidget*>(name)->isVisible()) << name;
    }
    // The pane host starts at the very top because the hidden slots above it give up their height.
    EXPECT_EQ(shown->findChild<QWidget*>("PaneHost")->geometry().top(), 0);
}

TEST_F(MainViewTest, TheMediaLibraryIsBuiltForTheSettingsFolderOrTheDefault) {
    // Builds a new view on each call, so every result reflects the settings stored just before it.
    const auto folderOf = [&] {
        auto shown = view();
        shown->select(S::mediaLibrary);
        return std::make_pair(shown->pane()->property("kioskFolder").toString().toStdString(),
                              shown->pane()->property("hasAccess").toBool());
    };
    const auto fallback = folderOf();
    EXPECT_EQ(fallback.first, home.paths().defaultKioskFolder().string());
    EXPECT_TRUE(fallback.first.ends_with("/Corvanta/Kiosk"));
    EXPECT_FALSE(fallback.second);
    store("kioskBasePath", "/srv/kiosk");
    EXPECT_EQ(folderOf(), std::make_pair(std::string("/srv/kiosk"), false)) << "no such folder";
    // A folder named in settings.json that this program can read needs no grant on Linux.
    testing::TempHome configured;
    // This folder exists, unlike "/srv/kiosk", which is what turns the access to true.
    store("kioskBasePath", configured.path().string());
    EXPECT_EQ(folderOf(), std::make_pair(configured.path().string(), true));
}

TEST_F(MainViewTest, AGrantedKioskFolderWinsAndGivesAccess) {
    testing::TempHome granted;
    // The setting names another folder, so the result shows that the grant takes precedence.
    store("kioskBasePath", "/srv/kiosk");
    ASSERT_TRUE(services.bookmarks->saveBookmark(granted.path(), BookmarkService::kKioskBaseBookmark));
    ASSERT_TRUE(services.bookmarks->resolveKioskBase());  // as the controller does at start
    auto shown = view();
    shown->select(S::mediaLibrary);
    EXPECT_EQ(shown->pane()->property("kioskFolder").toString().toStdString(), granted.path().string());
    EXPECT_TRUE(shown->pane()->property("hasAccess").toBool());
}

TEST_F(MainViewTest, ShowingTheContentBringsItsWindowForward) {
    QMainWindow other;
    other.show();
    other.activateWindow();
    // Another window must hold activation first; otherwise the last check could pass without the
    // view having brought anything forward.
    ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == &other; }));
    QMainWindow window;
    window.setCentralWidget(view().release());
    // The test does not activate this window itself: showing its content has to do that.
    window.show();
    EXPECT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == &window; }));
}

// The whole content over a running core, for the pane's life beside the real warnings.
TEST(MainContentPaneTest, APaneSurvivesTheKioskDownBannerComingAndGoing) {
    using namespace std::chrono_literals;
    testing::DesktopFixture desktop;
    auto sound = std::make_shared<testing::CountingSound>();
    auto content = makeMainContent(desktop.context(), {sound, [] { return local_network::Status::granted; }});
    content->resize(1000, 650);
    content->show();
    auto* mainView = qobject_cast<MainView*>(content.get());
    auto* banner = content->findChild<KioskDownBanner*>("KioskDownBanner");
    ASSERT_NE(mainView, nullptr);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(testing::serverRunning(desktop));
    mainView->select(S::kioskMonitor);
    QPointer<QWidget> pane = mainView->pane();
    ASSERT_FALSE(pane.isNull());
    // Runs the pending events, then the deferred deletions, so a pane that had been replaced is
    // truly gone before the pointer is checked.
    const auto settled = [&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    ASSERT_TRUE(testing::reportSession(desktop, "K1"));
    // Moving the fixture's clock ages K1's last report by 91 seconds with no real waiting.
    desktop.clock().advance(91s);
    banner->evaluate();  // the banner's tick: K1 is down
    ASSERT_TRUE(banner->isVisible());
    EXPECT_TRUE(content->findChild<QWidget*>("kioskDownSlot")->isVisible());
    settled();
    EXPECT_FALSE(pane.isNull());
    EXPECT_EQ(mainView->pane(), pane.data());

    ASSERT_TRUE(testing::reportSession(desktop, "K1"));  // back: the banner goes
    EXPECT_FALSE(banner->isVisible());
    settled();
    EXPECT_FALSE(pane.isNull());
    EXPECT_EQ(mainView->pane(), pane.data());
    EXPECT_EQ(mainView->selectedSection(), S::kioskMonitor);
}

TEST(PaneWidgetsTest, PlainTextChoicesAndTheSavedLabel) {
    testing::TestApplication app;
    QComboBox combo;
    // Each entry stores its text as its data too, so a choice can be found by data; the second
    // text shows that markup is kept as plain characters.
    for (const QString text : {"Dashboard", "<b>x</b>"}) textTaggedWithItself(&combo, text);
    ASSERT_EQ(combo.count(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(combo.itemData(i).toString(), combo.itemText(i));
    EXPECT_EQ(combo.itemText(0), "Dashboard");
    EXPECT_EQ(combo.itemText(1), "<b>x</b>");

    SavedLabel saved;
    auto* caption = saved.findChild<QLabel*>("savedCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Saved");
    EXPECT_FALSE(saved.findChild<QLabel*>("savedIcon")->pixmap().isNull());
    EXPECT_FALSE(labelWithSystemImage("Tax Rates", "gearshape").icon.isNull());
    EXPECT_EQ(labelWithSystemImage("Tax Rates", "gearshape").text, "Tax Rates");
}

}  // namespace
}  // namespace mevo
