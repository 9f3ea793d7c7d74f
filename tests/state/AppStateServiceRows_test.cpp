/*
 * Checks the table of service rows that AppState keeps: how it is registered, how reports change a
 * row, and how the rows add up to a health level and counts. SetUp registers the rows before each
 * test, because reports for an id without a row change no row. The tests then report by id and
 * read the row back through row(). The last test feeds whole diagnostics reports in and checks the
 * flag and label they leave on the network, rendex and spoolwick rows.
 */
#include <gtest/gtest.h>

#include "state/AppState.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

using P = AppState::Property;
using diagnostics::FileProbe;
using diagnostics::NetworkInterface;
using diagnostics::ProcessStatus;
using diagnostics::Report;

class AppStateServiceRowsTest : public ::testing::Test {
protected:
    void SetUp() override { state.registerServices(); }
    // Returns a reference into the state's own rows, so read it at once and do not keep it across
    // registerServices(). The id must be a registered one, as the pointer is dereferenced here.
    const ServiceStatus& row(const std::string& id) {
        const auto* found = state.serviceStatus(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
    // Leaves the three rows that are not restartable (network, rendex, spoolwick) as they are.
    void allRestartableUp() {
        // Loops over a copy because recordActivity() writes to the rows being walked.
        for (const auto& r : std::vector<ServiceStatus>(state.serviceStatuses())) {
            if (r.restartable) state.recordActivity(r.id, "Ready");
        }
    }

    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    AppState state{clock};
};

// The order matters as well as the content, since rows are compared by position.
TEST_F(AppStateServiceRowsTest, RegistersElevenRowsInOrder) {
    const std::vector<std::tuple<std::string, std::string, std::string, bool>> expected = {
        {"httpServer", "HTTP Server", "server.rack", true},
        {"database", "Database", "cylinder", true},
        {"heartbeat", "Heartbeat", "heart.fill", true},
        {"credentials", "Credentials", "key.fill", true},
        {"remotePrint", "Remote Prints", "printer", true},
        {"imageIndex", "Image Index", "photo.stack", true},
        {"catalog", "Catalog", "folder", true},
        {"imageSync", "Image Sync", "arrow.triangle.2.circlepath", true},
        {"network", "Network", "wifi", false},
        {"rendex", "ZEMA-Rendex", "gearshape.2", false},
        {"spoolwick", "Spoolwick", "printer.dotmatrix", false},
    };
    const auto& rows = state.serviceStatuses();
    // An assertion that ends the test, because the loop uses the same index for both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [id, name, icon, restartable] = expected[i];
        EXPECT_EQ(rows[i].id, id);
        EXPECT_EQ(rows[i].displayName, name);
        EXPECT_EQ(rows[i].icon, icon);
        EXPECT_EQ(rows[i].restartable, restartable);
        EXPECT_FALSE(rows[i].isAlive);
        EXPECT_EQ(rows[i].restartCount, 0);
        EXPECT_FALSE(rows[i].lastActivityTime.has_value());
    }
}

// Seven of the eleven rows count: the eight restartable ones less imageSync. Losing imageSync or a
// monitor therefore changes neither the level nor the 7, while losing catalog gives degraded and
// 6. A failed database or a stopped server outranks that and gives systemError, even with catalog
// down too.
TEST_F(AppStateServiceRowsTest, HealthAndCounts) {
    struct Case {
        const char* name;
        bool running;
        bool databaseFailed;
        // Ids that are reported as failed after all restartable rows have been brought up.
        std::vector<std::string> down;
        HealthLevel level;
        int up;
    };
    const Case cases[] = {
        {"everything up", true, false, {}, HealthLevel::operational, 7},
        {"only image sync down", true, false, {"imageSync"}, HealthLevel::operational, 7},
        {"a monitor down", true, false, {"rendex", "network"}, HealthLevel::operational, 7},
        {"catalog down", true, false, {"catalog"}, HealthLevel::degraded, 6},
        {"database failed", true, true, {}, HealthLevel::systemError, 7},
        {"database failed and server stopped", false, true, {"catalog"}, HealthLevel::systemError, 6},
        {"server stopped", false, false, {}, HealthLevel::systemError, 7},
    };
    for (const auto& c : cases) {
        // One state serves all cases, so the rows are reset here to clear the errors of the case
        // before.
        state.registerServices();
        allRestartableUp();
        // Brings network up first, so that the case which takes it down changes a row that was
        // alive.
        state.recordActivity("network");
        state.setIsRunning(c.running);
        state.setDatabaseFailed(c.databaseFailed);
        // Comes after the activity calls, because activity marks a row alive again and would undo
        // these errors.
        for (const auto& id : c.down) state.recordError(id, "down");
        EXPECT_EQ(state.overallHealth(), c.level) << c.name;
        EXPECT_EQ(state.servicesUpCount(), c.up) << c.name;
        EXPECT_EQ(state.servicesMonitoredCount(), 7) << c.name;
    }
}

// Follows one row through a sequence, with the clock moved between steps so that a kept time can
// be told from a new one.
TEST_F(AppStateServiceRowsTest, ReportingOperations) {
    const auto start = clock->now();
    state.setServiceState("catalog", true, "Ready");
    EXPECT_TRUE(row("catalog").isAlive);
    EXPECT_EQ(row("catalog").lastActivityLabel, "Ready");
    EXPECT_EQ(row("catalog").lastActivityTime, start);

    clock->advance(std::chrono::seconds(5));
    // Without a label the time still moves, here to start + 5 s, but the old label stays.
    state.recordActivity("catalog");
    EXPECT_EQ(row("catalog").lastActivityLabel, "Ready");
    EXPECT_EQ(row("catalog").lastActivityTime, start + std::chrono::seconds(5));
    state.recordActivity("catalog", "Syncing");
    EXPECT_EQ(row("catalog").lastActivityLabel, "Syncing");

    state.recordError("catalog", "Folder missing");
    // Saved before the clock moves on. The second error, which has no message, comes 5 s later and
    // must leave both this time and "Folder missing" in place while still marking the row down.
    const auto errorTime = clock->now();
    clock->advance(std::chrono::seconds(5));
    state.recordActivity("catalog");
    state.recordError("catalog");
    EXPECT_FALSE(row("catalog").isAlive);
    EXPECT_EQ(row("catalog").lastError, "Folder missing");
    EXPECT_EQ(row("catalog").lastErrorTime, errorTime);
}

TEST_F(AppStateServiceRowsTest, UnknownIdsChangeNoRowButRestartsStillCount) {
    // `auto` makes a copy here. A reference would compare the rows with themselves and could not
    // fail.
    const auto before = state.serviceStatuses();
    int rowNotifications = 0;
    auto subscription = state.observe(P::serviceStatuses, [&] { ++rowNotifications; });
    state.setServiceState("nope", true, "Ready");
    state.recordActivity("nope", "Ready");
    state.recordError("nope", "bad");
    // The total is raised although no row matches, which is why it ends at 1 while the rows stay
    // equal.
    state.recordRestart("nope");
    EXPECT_EQ(state.serviceStatuses(), before);
    EXPECT_EQ(rowNotifications, 0);
    EXPECT_EQ(state.totalRestartCount(), 1);
}

TEST_F(AppStateServiceRowsTest, RestartsCountAndASecondRegistrationResetsRows) {
    state.recordRestart("database");
    state.recordRestart("database");
    // Gives the row an error as well, so the reset below has both a count and a message to clear.
    state.recordError("database", "locked");
    EXPECT_EQ(row("database").restartCount, 2);
    EXPECT_EQ(state.totalRestartCount(), 2);

    int notifications = 0;
    // Subscribed only now, so the restarts and the error above are not counted.
    auto subscription = state.observe(P::serviceStatuses, [&] { ++notifications; });
    state.registerServices();
    // One call for each row added, which leaves no room for an extra call when the old rows are
    // cleared.
    EXPECT_EQ(notifications, 11);
    EXPECT_EQ(state.serviceStatuses().size(), 11u);
    EXPECT_EQ(row("database").restartCount, 0);
    EXPECT_FALSE(row("database").lastError.has_value());
    EXPECT_EQ(state.totalRestartCount(), 2);  // the total is since launch
}

// Observers are told once for each field written, not once for each operation. A full state report
// writes the alive flag, label and time, hence 3; activity without a label skips the label, hence
// 2; an error without a message writes only the flag, hence 1.
TEST_F(AppStateServiceRowsTest, EachFieldChangeTellsOnce) {
    struct Case {
        const char* name;
        std::function<void()> action;
        int rows;
        int total;
    };
    // The cases share one state and the clock stands still, so "activity with label" writes values
    // the row already holds and still tells three times. Row fields thus have no equality check,
    // unlike the plain properties.
    const Case cases[] = {
        {"state", [&] { state.setServiceState("catalog", true, "Ready"); }, 3, 0},
        {"activity with label", [&] { state.recordActivity("catalog", "Ready"); }, 3, 0},
        {"activity without label", [&] { state.recordActivity("catalog"); }, 2, 0},
        {"error with message", [&] { state.recordError("catalog", "x"); }, 3, 0},
        {"error without message", [&] { state.recordError("catalog"); }, 1, 0},
        {"restart", [&] { state.recordRestart("catalog"); }, 1, 1},
    };
    for (const auto& c : cases) {
        int rows = 0;
        int total = 0;
        // Both handles end with the loop pass, so no observer from an earlier case is left to add
        // to the counts.
        auto a = state.observe(P::serviceStatuses, [&] { ++rows; });
        auto b = state.observe(P::totalRestartCount, [&] { ++total; });
        c.action();
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(total, c.total) << c.name;
    }
}

// Builds a report from the three parts that the label cases vary and leaves the last member empty.
Report reportWith(diagnostics::NetworkStatus network, std::vector<ProcessStatus> processes, std::vector<FileProbe> files) {
    return Report{network, std::move(processes), std::move(files), {}};
}

// Only the bundle id and the running flag differ between cases; the display name is the same
// throughout, so it cannot be what selects a row.
ProcessStatus process(std::string bundleId, bool running) { return ProcessStatus{"App", std::move(bundleId), running, {}, {}}; }

// An empty `count` stands for a probe that has no number, which is different from a count of 0.
FileProbe probe(std::string label, std::optional<std::int64_t> count) {
    return FileProbe{std::move(label), "/tmp/x", true, true, "", count};
}

// A count reaches the label only when the process runs and the probe with that app's own label
// carries a number: a backlog of 3 gives "3 pending" for rendex, a queue of 2 gives "2 in queue"
// for spoolwick. A process that is missing or stopped gives "Not running" whatever the probe says.
TEST_F(AppStateServiceRowsTest, ApplyProcessStatusLabels) {
    const diagnostics::NetworkStatus wifiOnline{NetworkInterface::wifi, true, true};
    const std::string rendex(diagnostics::kRendexBundleId);
    const std::string spoolwick(diagnostics::kSpoolwickBundleId);
    const std::string backlog(diagnostics::kRendexBacklogProbeLabel);
    const std::string queue(diagnostics::kSpoolwickQueueProbeLabel);
    struct Case {
        const char* name;
        Report report;
        const char* row;
        bool alive;
        const char* label;
    };
    // Bundle ids have to match exactly, including case, and the first entry with the id decides: a
    // stopped entry followed by a running one still reads as not running.
    const Case cases[] = {
        {"wifi online", reportWith(wifiOnline, {}, {}), "network", true, "Wi-Fi \u00b7 Internet OK"},
        {"ethernet offline", reportWith({NetworkInterface::wired, true, false}, {}, {}), "network", true,
         "Ethernet \u00b7 No internet"},
        {"not connected", reportWith({NetworkInterface::none, false, false}, {}, {}), "network", false, "No connection"},
        {"backlog", reportWith(wifiOnline, {process(rendex, true)}, {probe(backlog, 3)}), "rendex", true,
         "Running \u00b7 3 pending"},
        {"no probe", reportWith(wifiOnline, {process(rendex, true)}, {}), "rendex", true, "Running"},
        {"probe without count", reportWith(wifiOnline, {process(rendex, true)}, {probe(backlog, std::nullopt)}), "rendex",
         true, "Running"},
        {"no process entry", reportWith(wifiOnline, {}, {probe(backlog, 3)}), "rendex", false, "Not running"},
        {"process not running", reportWith(wifiOnline, {process(rendex, false)}, {probe(backlog, 3)}), "rendex", false,
         "Not running"},
        {"bundle id differs in case", reportWith(wifiOnline, {process("com.corvanta.zema-rendex64", true)}, {}), "rendex",
         false, "Not running"},
        {"first matching process wins",
         reportWith(wifiOnline, {process(rendex, false), process(rendex, true)}, {}), "rendex", false, "Not running"},
        {"queue", reportWith(wifiOnline, {process(spoolwick, true)}, {probe(queue, 2)}), "spoolwick", true,
         "Running \u00b7 2 in queue"},
        {"other app's probe", reportWith(wifiOnline, {process(spoolwick, true)}, {probe(backlog, 2)}), "spoolwick", true,
         "Running"},
    };
    for (const auto& c : cases) {
        // The state is not reset between cases, so each report has to overwrite the flag and label
        // left by the one before.
        state.applyProcessStatus(c.report);
        EXPECT_EQ(row(c.row).isAlive, c.alive) << c.name;
        EXPECT_EQ(row(c.row).lastActivityLabel, c.label) << c.name;
    }
}

}  // namespace
}  // namespace mevo
