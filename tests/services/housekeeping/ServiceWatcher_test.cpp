#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <memory>
#include <optional>
#include <string>

#include "services/housekeeping/ServiceWatcher.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using testing::LogCapture;

// One service whose health and restart outcome the test sets.
struct FakeService {
    bool alive = false;
    bool restartStartsSomething = true;
    int restarts = 0;
    std::optional<bool> lastManual = std::nullopt;
    int aliveQuestions = 0;

    ServiceWatcher::ServiceCheck check(std::string id) {
        return {std::move(id),
                [this] {
                    ++aliveQuestions;
                    return alive;
                },
                [this](bool manual) {
                    ++restarts;
                    lastManual = manual;
                    return restartStartsSomething;
                }};
    }
};

// A watcher over a real app state, on a main loop the test runs by hand.
class WatcherFixture {
public:
    WatcherFixture() { state->registerServices(); }

    std::shared_ptr<ServiceWatcher> watcher(std::vector<ServiceWatcher::ServiceCheck> checks,
                                            std::chrono::milliseconds interval = 30s) {
        return std::make_shared<ServiceWatcher>(io, state, settings, std::move(checks), interval, 20ms);
    }

    // The row as the app state holds it, or none.
    std::optional<ServiceStatus> row(const std::string& id) const {
        const auto* found = state->serviceStatus(id);
        return found ? std::optional<ServiceStatus>(*found) : std::nullopt;
    }

    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<AppState> state = std::make_shared<AppState>(clock);
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths(), clock);
    asio::io_context io;
};

TEST(ServiceWatcherTest, APassKeepsTheRowsAndRestartsWhatIsDown) {
    enum class Row { alive, down, missing };
    struct Case {
        bool alive;
        Row row;
        std::optional<bool> rowAliveAfter;  // none: still no row
        bool freshActivity;
        bool stoppedError;
        bool restarted;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {true, Row::alive, true, false, false, false, {}},
        {true, Row::down, true, true, false, false, {"WATCHDOG catalog is alive"}},
        {true, Row::missing, std::nullopt, false, false, false, {"WATCHDOG catalog is alive"}},
        {false, Row::alive, false, false, true, true,
         {"ERROR WATCHDOG catalog is DOWN \u2014 attempting restart", "WATCHDOG restarted catalog (restart #1)"}},
        {false, Row::down, false, false, false, true, {"WATCHDOG restarted catalog (restart #1)"}},
        {false, Row::missing, std::nullopt, false, false, true, {"WATCHDOG restarted catalog (restart #0)"}},
    };
    for (const auto& c : cases) {
        const auto name = std::string(c.alive ? "alive" : "down") + " with row " + std::to_string(int(c.row));
        WatcherFixture f;
        if (c.row == Row::missing) {
            f.state->setServiceStatuses({});
        } else {
            f.state->recordError("catalog", std::string("old trouble"));
            if (c.row == Row::alive) f.state->recordActivity("catalog", std::string("Indexed"));
        }
        const auto before = f.row("catalog");
        f.clock->advance(5min);
        FakeService service{.alive = c.alive};
        const auto watcher = f.watcher({service.check("catalog")});
        LogCapture log;

        watcher->tick();

        const auto after = f.row("catalog");
        ASSERT_EQ(after.has_value(), c.rowAliveAfter.has_value()) << name;
        if (after) {
            EXPECT_EQ(after->isAlive, *c.rowAliveAfter) << name;
            EXPECT_EQ(after->lastActivityLabel, before->lastActivityLabel) << name;
            EXPECT_EQ(after->lastActivityTime == f.clock->now(), c.freshActivity) << name;
            EXPECT_EQ(after->lastError, c.stoppedError ? "Service stopped unexpectedly" : "old trouble") << name;
            EXPECT_EQ(after->lastErrorTime == f.clock->now(), c.stoppedError) << name;
            EXPECT_EQ(after->restartCount, c.restarted ? 1 : 0) << name;
        }
        EXPECT_EQ(service.restarts, c.restarted ? 1 : 0) << name;
        EXPECT_EQ(service.lastManual, c.restarted ? std::optional<bool>(false) : std::nullopt) << name;
        EXPECT_EQ(f.state->totalRestartCount(), c.restarted ? 1 : 0) << name;
        EXPECT_EQ(log.count("WATCHDOG"), static_cast<int>(c.lines.size())) << name << "\n" << log.text();
        for (const auto& line : c.lines) EXPECT_EQ(log.count(line), 1) << name << ": " << line;
    }
}

TEST(ServiceWatcherTest, AServiceThatStaysDownIsRestartedAtEveryPassAndReportedDownOnce) {
    WatcherFixture f;
    FakeService service{.alive = true};
    const auto watcher = f.watcher({service.check("httpServer")});
    LogCapture log;
    watcher->tick();
    service.alive = false;
    for (int pass = 0; pass < 3; ++pass) watcher->tick();

    EXPECT_EQ(service.restarts, 3);
    EXPECT_EQ(f.row("httpServer")->restartCount, 3);
    EXPECT_EQ(f.state->totalRestartCount(), 3);
    EXPECT_EQ(log.count("WATCHDOG httpServer is DOWN"), 1);
    for (const char* line : {"(restart #1)", "(restart #2)", "(restart #3)"}) EXPECT_EQ(log.count(line), 1) << line;

    // It comes back: alive again, once, its last error kept.
    service.alive = true;
    watcher->tick();
    watcher->tick();
    EXPECT_TRUE(f.row("httpServer")->isAlive);
    EXPECT_EQ(f.row("httpServer")->lastError, "Service stopped unexpectedly");
    EXPECT_EQ(log.count("WATCHDOG httpServer is alive"), 2);  // the first pass, and now
}

TEST(ServiceWatcherTest, WithKeepAliveOffADownServiceIsReportedButNotRestarted) {
    WatcherFixture f;
    f.settings->set("keepAlive", false);
    FakeService service{.alive = true};
    const auto watcher = f.watcher({service.check("database")});
    watcher->tick();
    service.alive = false;
    LogCapture log;
    watcher->tick();

    EXPECT_EQ(log.count("ERROR WATCHDOG database is DOWN \u2014 attempting restart"), 1);
    EXPECT_EQ(f.row("database")->lastError, "Service stopped unexpectedly");
    EXPECT_FALSE(f.row("database")->isAlive);
    EXPECT_EQ(service.restarts, 0);
    EXPECT_EQ(f.row("database")->restartCount, 0);
    EXPECT_EQ(f.state->totalRestartCount(), 0);
    EXPECT_EQ(log.count("WATCHDOG restarted"), 0);
}

TEST(ServiceWatcherTest, ARestartThatStartsNothingIsNeitherCountedNorLogged) {
    WatcherFixture f;
    FakeService service{.alive = true, .restartStartsSomething = false};
    const auto watcher = f.watcher({service.check("database")});
    watcher->tick();
    service.alive = false;
    LogCapture log;
    for (int pass = 0; pass < 3; ++pass) watcher->tick();

    EXPECT_EQ(service.restarts, 3);  // asked each time; it had nothing to start
    EXPECT_EQ(f.row("database")->restartCount, 0);
    EXPECT_EQ(f.state->totalRestartCount(), 0);
    EXPECT_EQ(log.count("WATCHDOG restarted"), 0);
    // The fall itself is still recorded, once.
    EXPECT_EQ(log.count("WATCHDOG database is DOWN"), 1);
    EXPECT_EQ(f.row("database")->lastError, "Service stopped unexpectedly");
}

TEST(ServiceWatcherTest, AManualRestartRecordsItsOutcomeAfterTheFollowUpDelay) {
    struct Case {
        bool startsSomething;
        bool aliveAfterwards;
        bool counted;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, false},
                         Case{false, false, false}}) {
        const auto name = std::to_string(c.startsSomething) + "/" + std::to_string(c.aliveAfterwards);
        WatcherFixture f;
        f.settings->set("keepAlive", false);  // plays no part here
        FakeService other;
        FakeService service{.restartStartsSomething = c.startsSomething};
        const auto watcher = f.watcher({other.check("catalog"), service.check("imageIndex")});
        LogCapture log;

        watcher->manualRestart("imageIndex");
        EXPECT_EQ(service.restarts, 1) << name;
        EXPECT_EQ(service.lastManual, true) << name;
        EXPECT_EQ(other.restarts, 0) << name;
        EXPECT_EQ(f.row("imageIndex")->restartCount, c.counted ? 1 : 0) << name;
        EXPECT_EQ(f.state->totalRestartCount(), c.counted ? 1 : 0) << name;
        EXPECT_EQ(log.count("WATCHDOG manual restart: imageIndex"), c.counted ? 1 : 0) << name;
        EXPECT_EQ(service.aliveQuestions, 0) << name;  // not before the delay

        service.alive = c.aliveAfterwards;
        f.io.run();  // until the follow-up has run
        EXPECT_EQ(service.aliveQuestions, 1) << name;
        const auto row = *f.row("imageIndex");
        EXPECT_EQ(row.isAlive, c.aliveAfterwards) << name;
        if (c.aliveAfterwards) {
            EXPECT_EQ(row.lastActivityLabel, "Restarted successfully") << name;
        } else {
            EXPECT_EQ(row.lastError, "Restart failed") << name;
        }
    }
}

TEST(ServiceWatcherTest, AManualRestartOfAnUnknownServiceDoesNothing) {
    WatcherFixture f;
    FakeService service;
    const auto watcher = f.watcher({service.check("catalog")});
    LogCapture log;
    const auto rowsBefore = f.state->serviceStatuses();
    for (const char* id : {"Catalog", "catalog ", "unknown", ""}) watcher->manualRestart(id);
    f.io.run();
    EXPECT_EQ(service.restarts, 0);
    EXPECT_EQ(service.aliveQuestions, 0);
    EXPECT_EQ(f.state->totalRestartCount(), 0);
    EXPECT_EQ(f.state->serviceStatuses(), rowsBefore);
    EXPECT_EQ(log.count("WATCHDOG"), 0);
}

TEST(ServiceWatcherTest, StartingTwicePassesTwiceAtOnceAndKeepsOneTimer) {
    WatcherFixture f;
    FakeService service{.alive = true};
    constexpr auto interval = 100ms;
    const auto watcher = f.watcher({service.check("heartbeat")}, interval);
    LogCapture log;

    watcher->start();
    watcher->start();
    EXPECT_EQ(service.aliveQuestions, 2);
    EXPECT_EQ(log.count("SERVICE WATCHER started (0s interval)"), 2);

    // With a second timer, its pass would follow the first one's at once.
    std::vector<std::chrono::steady_clock::time_point> passes;
    while (service.aliveQuestions < 4) {
        const int before = service.aliveQuestions;
        f.io.run_one();
        if (service.aliveQuestions > before) passes.push_back(std::chrono::steady_clock::now());
    }
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_GE(passes[1] - passes[0], interval);
}

TEST(ServiceWatcherTest, TheDefaultIntervalIsThirtySeconds) {
    WatcherFixture f;
    const auto watcher = std::make_shared<ServiceWatcher>(f.io, f.state, f.settings, std::vector<ServiceWatcher::ServiceCheck>{});
    LogCapture log;
    watcher->start();
    EXPECT_EQ(log.count("SERVICE WATCHER started (30s interval)"), 1);
}

}  // namespace
}  // namespace mevo
