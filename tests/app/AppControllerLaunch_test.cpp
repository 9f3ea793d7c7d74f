/*
 * Starts a whole controller on a prepared home folder and checks what launch makes of it: print
 * counts read back from the database, a database that will not open, one whose integrity check
 * fails, and the heartbeat's view of the server. The prepare callbacks put the database file in
 * its starting state before the services use it. The results arrive in the background, so the
 * tests poll the application state on the controller's loop until it matches or the wait runs out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/database/DatabaseService.h"
#include "services/housekeeping/ServiceWatcher.h"
#include "state/AppState.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/RunningController.h"
#include "support/SqliteTool.h"

namespace mevo {
namespace {

using testing::eventually;
using testing::RunningController;

const ServiceStatus* row(AppController& controller, const std::string& id) {
    return controller.services().appState->serviceStatus(id);
}

TEST(AppControllerLaunchTest, TodaysPrintCountsComeBackWithoutRemoteJobs) {
    const auto prepare = [](const AppPaths& paths) {
        // Lives only as long as this lambda, so the seeding connection is gone before the
        // controller opens the file.
        DatabaseService database(paths);
        int job = 0;
        const auto record = [&](const std::string& kiosk, int times) {
            for (int i = 0; i < times; ++i) {
                // The counter runs on across the three calls, so the nine jobs get distinct ids,
                // job-1 to job-9.
                database.recordLocalJob("job-" + std::to_string(++job), "AB", kiosk, "P", "PLU", "t.xml", "a.jpg");
            }
        };
        record("K1", 3);
        record("K2", 1);
        record("remote", 5);
    };
    RunningController running({}, RunningController::slowTiming(), prepare);
    const std::map<std::string, std::int64_t> expected{{"K1", 3}, {"K2", 1}};
    // The whole map is compared, so an entry for "remote" would fail this just as a wrong count
    // would.
    EXPECT_TRUE(eventually([&] {
        return running.onLoop([](AppController& controller) {
                   return controller.services().appState->printCountsByKiosk();
               }) == expected;
    }));
}

// A database that cannot be opened stays down for the life of the process: no watcher pass
// counts a restart of it, and everything else runs.
TEST(AppControllerLaunchTest, ADatabaseThatCannotOpenIsDownAndNeverRestarted) {
    testing::LogCapture log;
    // A directory sits where the database file belongs, which SQLite cannot open as a database.
    const auto prepare = [](const AppPaths& paths) { std::filesystem::create_directories(paths.databaseFile()); };
    RunningController running({}, RunningController::slowTiming(), prepare);
    EXPECT_TRUE(log.waitFor("ERROR Failed to initialize database: "));
    ASSERT_TRUE(eventually([&] { return running.isRunning(); }));
    running.onLoop([](AppController& controller) {
        // A watcher pass is run by hand, so the restart count is checked after at least one pass
        // has seen the row down.
        controller.serviceWatcher()->tick();
        const auto* database = row(controller, "database");
        // Leaves the lambda when the row is missing, before the lines below dereference it.
        ASSERT_TRUE(database);
        EXPECT_FALSE(database->isAlive);
        EXPECT_FALSE(database->lastError.value_or("").empty());
        EXPECT_EQ(database->restartCount, 0);
        EXPECT_EQ(controller.services().database, nullptr);
        EXPECT_NE(controller.services().jobs, nullptr);
    });
}

TEST(AppControllerLaunchTest, AnIntegrityProblemTakesTheDatabaseRowDown) {
    const auto prepare = [](const AppPaths& paths) {
        {
            // The inner scope closes this connection before the schema is edited from outside.
            DatabaseService database(paths);
            database.recordLocalJob("job-1", "AB", std::string("K1"), "P", "PLU", "t.xml", "a.jpg");
        }
        // The index now claims another column than the one its entries hold.
        testing::sqliteQuery(paths.databaseFile(),
                             "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='CREATE INDEX "
                             "idx_print_jobs_created ON print_jobs(kiosk_id)' WHERE name='idx_print_jobs_created';");
    };
    RunningController running({}, RunningController::slowTiming(), prepare);
    EXPECT_TRUE(eventually([&] {
        return running.onLoop([](AppController& controller) {
            const auto* database = row(controller, "database");
            // rfind with position 0 matches only at the start, so this asks whether the error
            // begins with "Integrity: ". An absent error counts as empty text and keeps the poll
            // going.
            return database && database->lastError.value_or("").rfind("Integrity: ", 0) == 0 && !database->isAlive &&
                   controller.services().appState->databaseFailed();
        });
    }));
}

// The heartbeat tells the monitoring endpoint whether the server runs at the moment it posts.
TEST(AppControllerLaunchTest, TheHeartbeatReportsTheServersState) {
    testing::FakeHttpServer monitor;
    std::mutex mutex;
    std::vector<std::string> statuses;
    monitor.respond("POST", "/api/heartbeat", [&](const http::HTTPRequest& request) {
        // With exceptions off, a malformed body becomes a discarded value, which is no object: it
        // is answered but not recorded.
        const auto body = nlohmann::json::parse(request.body.value_or(""), nullptr, false);
        std::lock_guard lock(mutex);
        if (body.is_object()) statuses.push_back(body["state"].value("status", ""));
        return testing::FakeReply::text(200, "ok");
    });
    const auto posted = [&](std::size_t count) {
        return eventually([&] {
            std::lock_guard lock(mutex);
            return statuses.size() >= count;
        });
    };
    RunningController running(nlohmann::json{{"heartbeatEndpointURL", monitor.url("/api/heartbeat")}});
    // The first post may come before or after the listener is up, so its status is not checked;
    // only the two that follow have a known server state.
    ASSERT_TRUE(posted(1));
    ASSERT_TRUE(eventually([&] { return running.isRunning(); }));
    running.onLoop([](AppController& controller) { controller.serviceWatcher()->manualRestart("heartbeat"); });
    ASSERT_TRUE(posted(2));
    // Stop and restart share one loop call, so the third heartbeat is asked for with the server
    // already stopped.
    running.onLoop([](AppController& controller) {
        controller.stopServer();
        controller.serviceWatcher()->manualRestart("heartbeat");
    });
    ASSERT_TRUE(posted(3));
    // The handler appends from the fake server's side, so the vector is read under the same mutex.
    std::lock_guard lock(mutex);
    EXPECT_EQ(statuses[1], "running");
    EXPECT_EQ(statuses[2], "stopped");
}

}  // namespace
}  // namespace mevo
