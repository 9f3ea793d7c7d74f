/*
 * Exercises the sidebar footer inside the full main content: the health word, the server lines,
 * the pipeline icons, the status popover and the password asked for before setup mode. State
 * reaches the footer through edits posted to the desktop's model, whereas settings are stored
 * first and then picked up through a notification or an explicit reload. Every test begins with
 * open(), because the helpers use the desktop and the footer it creates. Password waits run on a
 * manual steady clock, separate from the desktop's own.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/Crypto.h"
#include "platform/Version.h"
#include "server/ServiceSet.h"
#include "support/ManualClock.h"
#include "state/AppSettings.h"
#include "ui/MainContent.h"
#include "ui/common/PasswordAttempts.h"
#include "ui/common/PasswordSheet.h"
#include "ui/common/ToneColors.h"
#include "ui/common/UiNotifications.h"
#include "ui/health/HealthCapsule.h"
#include "ui/health/HealthTestSupport.h"
#include "ui/health/ServiceStatusPopover.h"
#include "ui/health/SidebarFooter.h"
#include "ui/shell/MainView.h"

namespace mevo {
namespace sidebar_footer_test {

using nlohmann::json;

// allRestartableAlive waits for a count of 7, the length of this list, so the two have to change
// together.
const std::vector<std::string> kRestartable = {"httpServer", "database",    "heartbeat", "credentials",
                                               "remotePrint", "imageIndex", "catalog"};

class SidebarFooterTest : public ::testing::Test {
protected:
    void open(json settings = json::object()) {
        desktop = std::make_unique<testing::DesktopFixture>(std::move(settings));
        // The locks' waits run on a clock the test moves, never on the real second.
        auto context = desktop->context();
        // Only this local copy of the context points at the test's locks. They are declared before
        // content and so outlive the widgets that use them.
        context.passwordLocks = &passwordLocks;
        content = makeMainContent(context, {std::make_shared<testing::CountingSound>(), {}});
        content->resize(1000, 650);
        content->show();
        // The cast is not checked at run time and relies on makeMainContent returning a MainView.
        view = static_cast<MainView*>(content.get());
        footer = content->findChild<SidebarFooter*>("SidebarFooter");
        ASSERT_TRUE(footer);
    }
    // Runs `change` on the main loop and waits until the footer has heard of it.
    void change(std::function<void(AppState&)> edit, const std::function<bool()>& settled) {
        desktop->model().post(std::move(edit));
        ASSERT_TRUE(testing::processEventsUntil(settled));
    }
    // Also clears the database failure, so that with all seven alive the running flag alone
    // decides between healthy and offline.
    void allRestartableAlive(bool running) {
        change(
            [running](AppState& state) {
                for (const auto& id : kRestartable) state.recordActivity(id, "Ready");
                state.setIsRunning(running);
                state.setDatabaseFailed(false);
            },
            [this, running] {
                return desktop->model().state().servicesUpCount == 7 && desktop->model().state().isRunning == running;
            });
    }
    // The first sibling-application report marks Rendex as not running; a row recorded before
    // it lands would be overwritten, so tests that set those rows wait for it.
    void awaitFirstProcessReport() {
        ASSERT_TRUE(testing::processEventsUntil([this] {
            const auto& rows = desktop->model().state().serviceStatuses;
            // The network row gets an activity label with that first report, which makes the label
            // the sign that it has landed.
            return std::any_of(rows.begin(), rows.end(),
                               [](const ServiceStatus& row) { return row.id == "network" && row.lastActivityLabel; });
        }));
    }
    HealthCapsule& health() { return *footer->findChild<HealthCapsule*>("healthCapsule"); }
    AppSettings& settings() { return *desktop->context().services->settings; }
    void store(const std::string& key, json value) { ASSERT_FALSE(settings().set(key, std::move(value))); }
    // Resolved against the footer's own palette, so the comparison does not depend on the theme
    // the tests run under.
    QColor tone(TextTone t) { return toneColor(t, footer->palette()); }

    std::shared_ptr<testing::ManualSteadyClock> steadyClock = std::make_shared<testing::ManualSteadyClock>();
    PasswordLocks passwordLocks{steadyClock};
    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<QWidget> content;
    MainView* view = nullptr;
    SidebarFooter* footer = nullptr;
};

TEST_F(SidebarFooterTest, TheHealthWordAndItsColourFollowTheState) {
    open(json{{"autoStartOnLaunch", false}});
    allRestartableAlive(true);
    EXPECT_EQ(health().word(), "Healthy");
    EXPECT_EQ(health().colour(), tone(TextTone::green));

    // One failed service while the server runs is only a warning.
    change([](AppState& state) { state.recordError("catalog", std::string("gone")); },
           [this] { return health().word() == "Warning"; });
    EXPECT_EQ(health().colour(), tone(TextTone::orange));

    // The catalog error is still recorded here, so this also shows that a database failure
    // outranks it.
    change([](AppState& state) { state.setDatabaseFailed(true); }, [this] { return health().word() == "Error"; });
    EXPECT_EQ(health().colour(), tone(TextTone::red));

    // Both flags change in one edit, so the footer goes from the error straight to offline.
    // Offline shares the error's red, and only the word tells them apart.
    change(
        [](AppState& state) {
            state.setDatabaseFailed(false);
            state.setIsRunning(false);
        },
        [this] { return health().word() == "Offline"; });
    EXPECT_EQ(health().colour(), tone(TextTone::red));
}

TEST_F(SidebarFooterTest, TheServerRowAndTheConnectionLineFollowTheServer) {
    open(json{{"autoStartOnLaunch", false}});
    allRestartableAlive(true);
    EXPECT_EQ(testing::labelText(*footer, "serverState"), "Running");
    EXPECT_FALSE(footer->findChild<QWidget*>("connectionLine")->isHidden());
    // The seven services stay alive and only the running flag changes, so both lines are shown to
    // follow the server and not the services.
    allRestartableAlive(false);
    EXPECT_EQ(testing::labelText(*footer, "serverState"), "Stopped");
    EXPECT_TRUE(footer->findChild<QWidget*>("connectionLine")->isHidden());
    EXPECT_EQ(testing::labelText(*footer, "versionText"), QStringLiteral("v%1.%2").arg(kVersion, kBuildNumber));
}

TEST_F(SidebarFooterTest, PipelineMonitorsShowWhatIsWatchedAndReloadWhenTheSwitchesChange) {
    open();
    auto* row = footer->findChild<QWidget*>("pipelineRow");
    EXPECT_TRUE(row->isHidden());

    store("monitorImageSync", true);
    store("monitorRendex", true);
    // The footer rereads the switches before the emit returns, which is why the checks below
    // follow without processing events.
    Q_EMIT desktop->context().notifications->pipelineMonitorChanged();
    EXPECT_FALSE(row->isHidden());
    auto* imageSync = footer->findChild<PipelineIcon*>("pipeline_imageSync");
    ASSERT_TRUE(imageSync);
    EXPECT_FALSE(imageSync->running());
    // The tooltip is expected HTML-escaped, while the accessible name is plain text with a colon
    // in place of the dash.
    EXPECT_EQ(imageSync->toolTip(), QString("Image Sync — not running").toHtmlEscaped());
    EXPECT_EQ(imageSync->accessibleName(), "Image Sync: not running");

    awaitFirstProcessReport();
    change([](AppState& state) { state.recordActivity("rendex", "running"); }, [this] {
        const auto* rendex = footer->findChild<PipelineIcon*>("pipeline_rendex");
        return rendex && rendex->running();
    });
    // Its monitor switch was never stored, so it has no icon at all rather than one that shows it
    // as not running.
    EXPECT_FALSE(footer->findChild<PipelineIcon*>("pipeline_spoolwick"));

    // The image sync counts as running only while folder sync is on.
    change([](AppState& state) { state.recordActivity("imageSync"); },
           [this] { return desktop->model().serviceStatus("imageSync")->isAlive; });
    EXPECT_FALSE(footer->findChild<PipelineIcon*>("pipeline_imageSync")->running());
    store("folderSyncEnabled", true);
    // The row is still marked alive from before, so rereading the settings is enough to turn the
    // icon to running.
    footer->reloadPipelineMonitors();
    EXPECT_TRUE(footer->findChild<PipelineIcon*>("pipeline_imageSync")->running());
}

TEST_F(SidebarFooterTest, AClickOnTheHealthOrThePipelineRowTogglesThePopover) {
    // With one monitor stored from the start the pipeline row is visible and can be clicked
    // further down.
    open(json{{"monitorRendex", true}});
    QTest::mouseClick(&health(), Qt::LeftButton);
    ASSERT_TRUE(footer->popover());
    EXPECT_TRUE(footer->popover()->isVisible());
    QTest::mouseClick(&health(), Qt::LeftButton);
    // The popover goes away only after events have been processed, so its end is awaited before
    // the next click opens a new one.
    EXPECT_TRUE(testing::processEventsUntil([this] { return !footer->popover(); }));
    QTest::mouseClick(footer->findChild<QWidget*>("pipelineRow"), Qt::LeftButton);
    EXPECT_TRUE(footer->popover());
}

TEST_F(SidebarFooterTest, WithoutAStoredPasswordSetupIsChosenAtOnce) {
    open(json{{"operatingMode", "inOperation"}});
    ASSERT_EQ(view->operatingMode(), OperatingMode::inOperation);
    QTest::mouseClick(footer->findChild<QPushButton*>("modeSetup"), Qt::LeftButton);
    EXPECT_EQ(view->operatingMode(), OperatingMode::setup);
    EXPECT_FALSE(footer->passwordSheet());
    EXPECT_TRUE(footer->findChild<QPushButton*>("modeSetup")->isChecked());
}

TEST_F(SidebarFooterTest, SetupAsksForTheModePasswordAndInOperationNeverDoes) {
    // The setting holds the SHA-256 of the password in hex, not the password itself.
    open(json{{"operatingMode", "inOperation"}, {"operatingModePasswordHash", sha256Hex("pw")}});
    QTest::mouseClick(footer->findChild<QPushButton*>("modeSetup"), Qt::LeftButton);
    EXPECT_EQ(view->operatingMode(), OperatingMode::inOperation);
    // The click alone changes nothing: until the password is accepted the selection stays on the
    // current mode.
    EXPECT_TRUE(footer->findChild<QPushButton*>("modeInOperation")->isChecked());
    auto* sheet = footer->passwordSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), "Enter Mode Password");

    auto* entry = sheet->findChild<QLineEdit*>("passwordEntry");
    auto* unlock = sheet->findChild<QPushButton*>("passwordUnlock");
    QTest::keyClicks(entry, "nope");
    QTest::keyClick(entry, Qt::Key_Return);
    // isVisibleTo() asks whether the label would show along with the sheet, whether or not the
    // sheet itself is on screen.
    EXPECT_TRUE(sheet->findChild<QLabel*>("passwordError")->isVisibleTo(sheet));
    EXPECT_TRUE(entry->text().isEmpty());
    QTest::keyClicks(entry, "p");
    EXPECT_FALSE(unlock->isEnabled());  // the wait after a wrong entry
    // One millisecond short of the wait the button is still off; the millisecond added below ends
    // it.
    steadyClock->advance(PasswordAttempts::kFirstWait - std::chrono::milliseconds(1));
    QTest::keyClicks(entry, "w");
    EXPECT_FALSE(unlock->isEnabled());
    steadyClock->advance(std::chrono::milliseconds(1));
    // The manual clock sends no event, so the button needs another edit to be judged again. Typing
    // "x" and deleting it provides one and leaves "pw" in the field.
    QTest::keyClicks(entry, "x");
    QTest::keyClick(entry, Qt::Key_Backspace);
    ASSERT_TRUE(unlock->isEnabled());
    QTest::mouseClick(unlock, Qt::LeftButton);
    EXPECT_TRUE(testing::processEventsUntil([this] { return !footer->passwordSheet(); }));
    EXPECT_EQ(view->operatingMode(), OperatingMode::setup);

    // The password is still stored, yet going back to operation takes effect with the click and
    // opens no sheet.
    QTest::mouseClick(footer->findChild<QPushButton*>("modeInOperation"), Qt::LeftButton);
    EXPECT_EQ(view->operatingMode(), OperatingMode::inOperation);
    EXPECT_FALSE(footer->passwordSheet());
}

TEST_F(SidebarFooterTest, AStoredUpperCaseHashNeverMatches) {
    // This is the right hash in capitals. The comparison is case-sensitive, so even the correct
    // password is refused and the mode stays.
    open(json{{"operatingMode", "inOperation"},
              {"operatingModePasswordHash", QString::fromStdString(sha256Hex("pw")).toUpper().toStdString()}});
    footer->requestModeChange(OperatingMode::setup);
    auto* sheet = footer->passwordSheet();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->findChild<QLineEdit*>("passwordEntry"), "pw");
    sheet->check();
    EXPECT_TRUE(sheet->findChild<QLabel*>("passwordError")->isVisibleTo(sheet));
    EXPECT_EQ(view->operatingMode(), OperatingMode::inOperation);
}

}  // namespace sidebar_footer_test
}  // namespace mevo
