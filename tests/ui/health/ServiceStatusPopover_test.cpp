/*
 * Builds the service popover on a desktop fixture's model and compares its labels, rows and
 * buttons with the state. Edits are posted to the model and then awaited through a condition, as
 * they are not assumed to be done when post() returns. Every test starts with open(), which
 * creates the desktop and the popover and brings the rows to a known state. Where a setting or the
 * clock changes instead of the state, the test calls rebuild() itself.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "ui/common/ControllerActions.h"
#include "ui/health/HealthTestSupport.h"
#include "ui/health/ServiceStatusPopover.h"

namespace mevo {
namespace service_status_popover_test {

using nlohmann::json;
using std::chrono::seconds;

class ServiceStatusPopoverTest : public ::testing::Test {
protected:
    // Once the watcher's first pass is over every row is put back to down with no restarts, so
    // each test starts from the same rows. With the server running its services mark their
    // rows alive again at any time, so then only the restart counts are waited for.
    void open(json settings = json{{"autoStartOnLaunch", false}, {"keepAlive", false}}, bool serverRuns = false) {
        // Captured before the desktop is created, so that the watcher's start line cannot be
        // missed.
        testing::LogCapture log;
        desktop = std::make_unique<testing::DesktopFixture>(std::move(settings));
        ASSERT_TRUE(log.waitFor("SERVICE WATCHER started"));
        change(
            [](AppState& state) {
                // The rows are copied, edited and put back whole. Only the alive flag and the
                // restart count are reset; the other fields keep what they held.
                auto rows = state.serviceStatuses();
                for (auto& row : rows) {
                    row.isAlive = false;
                    row.restartCount = 0;
                }
                state.setServiceStatuses(std::move(rows));
                // The total is a number of its own beside the rows' counts, so it needs its own
                // reset.
                state.setTotalRestartCount(0);
            },
            [this, serverRuns] {
                const auto& state = desktop->model().state();
                // The model holds 11 rows even while folder sync is off and the popover shows 10
                // of them.
                return state.serviceStatuses.size() == 11 && state.totalRestartCount == 0 &&
                       std::none_of(state.serviceStatuses.begin(), state.serviceStatuses.end(),
                                    [serverRuns](const ServiceStatus& row) {
                                        return (row.isAlive && !serverRuns) || row.restartCount > 0;
                                    });
            });
        const auto& context = desktop->context();
        // Built only after the reset has settled, so its first drawing already uses the cleared
        // counts.
        popover = std::make_unique<ServiceStatusPopover>(*context.model, context.services->settings,
                                                         context.model->clock(), context.actions->restartService);
    }
    // The condition should name something that becomes true only through this edit; one that
    // already holds would end the wait before the edit has arrived.
    void change(std::function<void(AppState&)> edit, const std::function<bool()>& settled) {
        desktop->model().post(std::move(edit));
        ASSERT_TRUE(testing::processEventsUntil(settled));
    }
    QString text(const char* name) { return testing::labelText(*popover, name); }
    QStringList rowIds() {
        QStringList ids;
        for (auto* row : popover->findChildren<QWidget*>(QRegularExpression("^service_"))) {
            // Drops the 8 characters of "service_", so "service_catalog" becomes "catalog".
            ids << row->objectName().mid(8);
        }
        return ids;
    }
    // Looked up anew on each call and null when there is no such row, so no test holds a row
    // pointer across a redraw.
    QWidget* row(const char* id) { return popover->findChild<QWidget*>(QStringLiteral("service_%1").arg(id)); }

    std::unique_ptr<testing::DesktopFixture> desktop;
    // Declared after desktop, so it is destroyed first, while the model it refers to still exists.
    std::unique_ptr<ServiceStatusPopover> popover;
};

TEST_F(ServiceStatusPopoverTest, HeadlineAndCountsFollowTheHealth) {
    open();
    EXPECT_EQ(text("popoverHeadline"), "System Error");
    change(
        [](AppState& state) {
            // Six of the seven counted services; catalog is left out to get the degraded state.
            // The rows for network, rendex and spoolwick are listed but do not enter the count,
            // hence 6/7 and not 6/10.
            for (const char* id : {"httpServer", "database", "heartbeat", "credentials", "remotePrint", "imageIndex"}) {
                state.recordActivity(id);
            }
            state.setIsRunning(true);
        },
        [this] { return text("popoverHeadline") == "Degraded Performance"; });
    EXPECT_EQ(text("popoverServiceCount"), "6/7 services up");
    EXPECT_FALSE(popover->findChild<QLabel*>("popoverAllUp"));

    change([](AppState& state) { state.recordActivity("catalog"); },
           [this] { return text("popoverHeadline") == "All Systems Operational"; });
    EXPECT_EQ(text("popoverServiceCount"), "7/7 services up");
    EXPECT_TRUE(popover->findChild<QLabel*>("popoverAllUp"));
}

TEST_F(ServiceStatusPopoverTest, RowsInTheirFixedOrderWithTheImageSyncLastWhileFolderSyncIsOn) {
    open();
    const QStringList fixed = {"network",     "rendex",      "spoolwick",  "httpServer", "database",
                               "heartbeat",   "credentials", "remotePrint", "imageIndex", "catalog"};
    EXPECT_EQ(rowIds(), fixed);
    // A result that converts to false means the setting was stored.
    ASSERT_FALSE(desktop->context().services->settings->set("folderSyncEnabled", true));
    popover->rebuild();
    EXPECT_EQ(rowIds(), fixed + QStringList{"imageSync"});

    // Down rows: a Restart only where the service can be restarted.
    EXPECT_EQ(testing::labelText(*row("imageSync"), "serviceState"), "Down");
    EXPECT_TRUE(row("imageSync")->findChild<QPushButton*>("serviceRestart"));
    EXPECT_TRUE(row("catalog")->findChild<QPushButton*>("serviceRestart"));
    EXPECT_FALSE(row("rendex")->findChild<QPushButton*>("serviceRestart"));
}

TEST_F(ServiceStatusPopoverTest, UptimeRestartTotalsAndActivityAges) {
    open();
    // Without a start time or a restart these labels do not exist at all, rather than being empty.
    EXPECT_FALSE(popover->findChild<QLabel*>("popoverUptime"));
    EXPECT_FALSE(popover->findChild<QLabel*>("popoverRestartTotal"));
    auto& clock = desktop->clock();
    struct Case {
        int seconds;
        const char* uptime;
    };
    for (const auto& c : {Case{59, "Uptime: 59s"}, Case{60, "Uptime: 1m 0s"}, Case{3600, "Uptime: 1h 0m"}}) {
        // The start is moved into the past and the clock stays put. A start 60 s back reads "1m
        // 0s"; at 3600 s the seconds are dropped and it reads "1h 0m".
        const auto start = clock.now() - seconds(c.seconds);
        change([start](AppState& state) { state.setStartTime(start); },
               [this, &c] { return text("popoverUptime") == c.uptime; });
    }

    // One recorded restart raises both the total and the row's own count, and the wording is
    // singular at exactly one.
    change([](AppState& state) { state.recordRestart("catalog"); }, [this] {
        return text("popoverRestartTotal") == "1 total restart" &&
               testing::labelText(*row("catalog"), "serviceRestarts") == "1 restart";
    });
    change([](AppState& state) { state.recordRestart("catalog"); },
           [this] { return text("popoverRestartTotal") == "2 total restarts"; });

    change([](AppState& state) { state.recordActivity("catalog", std::string("Restarted successfully")); },
           [this] { return testing::labelText(*row("catalog"), "serviceActivity") == "Restarted successfully just now"; });
    struct Age {
        int seconds;
        const char* text;
    };
    // The steps add up: 60 s gives "1m ago", and 3540 s more makes 3600 s, which gives "1h ago".
    for (const auto& age : {Age{60, "Restarted successfully 1m ago"}, Age{3540, "Restarted successfully 1h ago"}}) {
        clock.advance(seconds(age.seconds));
        // Moving the clock changes no state, so the ages are redrawn by hand.
        popover->rebuild();
        EXPECT_EQ(testing::labelText(*row("catalog"), "serviceActivity"), age.text);
    }
}

TEST_F(ServiceStatusPopoverTest, RestartOnAStoppedServerServesAgainAndCountsTheRestart) {
    testing::LogCapture log;
    // The watcher keeps its hands off, so the one restart counted is the button's.
    open(json{{"keepAlive", false}}, true);
    ASSERT_TRUE(testing::serverRunning(*desktop));
    desktop->context().actions->stopServer();
    ASSERT_TRUE(testing::processEventsUntil([this] { return !desktop->model().state().isRunning; }));
    // The model can report the stop before the row has been redrawn as down, and the button to
    // click exists only on a down row.
    ASSERT_TRUE(testing::processEventsUntil([this] { return row("httpServer") && row("httpServer")->findChild<QPushButton*>("serviceRestart"); }));

    QTest::mouseClick(row("httpServer")->findChild<QPushButton*>("serviceRestart"), Qt::LeftButton);
    EXPECT_TRUE(log.waitFor("WATCHDOG manual restart: httpServer"));
    EXPECT_TRUE(testing::serverRunning(*desktop));
    // The running flag is only the model's word, so a real connection to the port is tried as
    // well.
    EXPECT_TRUE(testing::loopbackPortAccepts(desktop->port()));
    EXPECT_TRUE(testing::processEventsUntil([this] {
        return text("popoverRestartTotal") == "1 total restart" &&
               testing::labelText(*row("httpServer"), "serviceRestarts") == "1 restart";
    }));
}

}  // namespace service_status_popover_test
}  // namespace mevo
