/*
 * Drives the controller's HTTP server through failure, stop, restart and port selection, and
 * checks the outcome from three sides: the log, the service rows and real loopback connections.
 * Controller calls go through onLoop, so several calls in one lambda run with nothing else on the
 * loop between them. The server generation tells one start from the next, and the restart total
 * shows whether the watcher counted anything. Remote printing is covered too, because stopping the
 * server also ends its poll loop.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/http/HTTPServer.h"
#include "services/remoteprint/RemotePrintService.h"
#include "services/housekeeping/ServiceWatcher.h"
#include "state/AppState.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/RunningController.h"

namespace mevo {
namespace {

using testing::eventually;
using testing::RunningController;

// Another program's listener on a loopback port, so the controller's listener fails.
class TakenPort {
public:
    // Binds with port 0, so the system picks a free port, and asks for the chosen number
    // afterwards. Listening as well as binding keeps the port occupied for as long as the object
    // lives.
    TakenPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // In and out value: getsockname reads the buffer size from it and writes back the address
        // length.
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no port to take");
        }
        port_ = ntohs(address.sin_port);
    }
    ~TakenPort() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Gives nullopt both for a row that does not exist and for a row without an error.
std::optional<std::string> rowError(RunningController& running, const std::string& id) {
    return running.onLoop([&](AppController& controller) {
        const auto* row = controller.services().appState->serviceStatus(id);
        return row ? row->lastError : std::nullopt;
    });
}

// Asks for a full HTTP reply, which is a stronger check than an open port: the server must also
// route and answer the request.
bool statusAnswers(std::uint16_t port) {
    const auto reply = testing::exchange(port, "GET /status HTTP/1.1\r\nHost: x\r\n\r\n");
    return reply && reply->status == 200;
}

// A port someone else holds: the failure is said and shown; a new start follows after the
// wait only while keep-alive is on and staff did not stop the server meanwhile.
TEST(AppControllerServerTest, AListenerFailureStartsAgainOnlyWhenItShould) {
    struct Case {
        const char* name;
        bool keepAlive;
        bool stopAfterFailure;
        bool startsAgain;
    };
    // Each row changes one condition from the first: keep-alive off, or a stop during the wait.
    // Either one alone must prevent the new start.
    const Case cases[] = {
        {"keep-alive on", true, false, true},
        {"keep-alive off", false, false, false},
        {"stopped by staff", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the controller, so it is destroyed after it and the port stays taken for
        // the whole case.
        TakenPort taken;
        testing::LogCapture log;
        auto timing = RunningController::slowTiming();
        // The stop has to land before the restart is due, so that case gets 1500 ms; the others
        // use 300 ms to keep the test short.
        timing.listenerRestartDelay = std::chrono::milliseconds(c.stopAfterFailure ? 1500 : 300);
        RunningController running(nlohmann::json{{"serverPort", taken.port()}, {"keepAlive", c.keepAlive}}, timing);
        // This line is logged for each start attempt, before the listener is known to have failed,
        // so counting it counts attempts.
        const std::string started = "SERVER STARTED on port " + std::to_string(taken.port());
        ASSERT_TRUE(log.waitFor("ERROR SERVER listener failed"));
        ASSERT_TRUE(eventually([&] { return rowError(running, "httpServer") == "Listener failed"; }));
        // A failed listener does not let the machine sleep.
        EXPECT_TRUE(running.inhibitor()->held);
        if (c.stopAfterFailure) running.onLoop([](AppController& controller) { controller.stopServer(); });
        if (c.startsAgain) {
            EXPECT_TRUE(log.waitFor(started, 2));
            // The port is still taken, so the second attempt fails as the first did; seeing it
            // proves that a listener was really tried again.
            EXPECT_TRUE(log.waitFor("ERROR SERVER listener failed", 2));
        } else {
            // Nothing to wait for but the wait itself: three times the restart delay.
            std::this_thread::sleep_for(3 * timing.listenerRestartDelay);
            EXPECT_EQ(log.count(started), 1) << log.text();
            // The generation stays at 1 when no second start was made, even one that logged
            // nothing.
            EXPECT_EQ(running.onLoop([](AppController& controller) { return controller.serverGeneration(); }), 1u);
        }
    }
}

// "Stop Server" holds against the watcher: its passes restart nothing and count nothing;
// Start (or staff's own restart) serves again and keeps the machine awake again.
TEST(AppControllerServerTest, AStoppedServerStaysStoppedThroughWatcherPasses) {
    RunningController running;
    ASSERT_TRUE(eventually([&] { return running.isRunning(); }));
    EXPECT_TRUE(running.inhibitor()->held);
    // Taken as a baseline, so the check below concerns only what the watcher passes add.
    const auto restartsBefore =
        running.onLoop([](AppController& controller) { return controller.services().appState->totalRestartCount(); });

    // Both passes run in the same loop call as the stop, so they meet the server in its freshly
    // stopped state.
    running.onLoop([](AppController& controller) {
        controller.stopServer();
        controller.serviceWatcher()->tick();
        controller.serviceWatcher()->tick();
    });
    EXPECT_FALSE(running.portOpen());
    EXPECT_FALSE(running.inhibitor()->held);
    running.onLoop([&](AppController& controller) {
        EXPECT_EQ(controller.server(), nullptr);
        // This flag separates a stop asked for by staff from a server that went down by itself.
        EXPECT_TRUE(controller.userRequestedStop());
        EXPECT_EQ(controller.services().appState->totalRestartCount(), restartsBefore);
        const auto* row = controller.services().appState->serviceStatus("httpServer");
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->isAlive);
    });
    EXPECT_FALSE(running.isRunning());

    running.onLoop([](AppController& controller) { controller.startServer(); });
    ASSERT_TRUE(eventually([&] { return running.isRunning(); }));
    EXPECT_TRUE(statusAnswers(running.port()));
    EXPECT_TRUE(running.inhibitor()->held);

    // A manual restart overrides the earlier stop, which the ticks above did not.
    running.onLoop([](AppController& controller) {
        controller.stopServer();
        controller.serviceWatcher()->manualRestart("httpServer");
    });
    EXPECT_TRUE(eventually([&] { return running.isRunning(); }));
    EXPECT_TRUE(statusAnswers(running.port()));
}

// Remote printing in its error state (no station code) after "Stop Server": the watcher's
// passes start no poll loop and count nothing; staff's own restart from the status pane does.
TEST(AppControllerServerTest, AStoppedServerKeepsRemotePrintingStoppedThroughWatcherPasses) {
    // No location code is given, so the service ends in its error state, one that a watcher pass
    // might otherwise try to repair.
    RunningController running(nlohmann::json{{"remotePrintEnabled", true}});
    const auto remote = running.onLoop([](AppController& controller) { return controller.services().remotePrint; });
    ASSERT_TRUE(eventually([&] {
        return running.onLoop([](AppController& controller) {
            return controller.services().appState->remotePrintStatus() == RemotePrintStatus::error;
        });
    }));
    const auto restartsBefore = running.onLoop([](AppController& controller) {
        controller.stopServer();
        return controller.services().appState->totalRestartCount();
    });
    // A null token means that no poll loop exists. This is checked before the ticks, so a loop
    // seen afterwards could only come from them.
    ASSERT_EQ(remote->loopToken(), nullptr);
    running.onLoop([](AppController& controller) {
        controller.serviceWatcher()->tick();
        controller.serviceWatcher()->tick();
    });
    EXPECT_EQ(remote->loopToken(), nullptr);
    EXPECT_EQ(running.onLoop([](AppController& controller) { return controller.services().appState->totalRestartCount(); }),
              restartsBefore);

    running.onLoop([](AppController& controller) { controller.serviceWatcher()->manualRestart("remotePrint"); });
    // The token is read without polling: the manual restart has the loop in place by the time the
    // call returns.
    EXPECT_NE(remote->loopToken(), nullptr);
}

// Stop and start in one go: the old server's cancel and a late failure report of it arrive
// after the new server started, and change nothing.
TEST(AppControllerServerTest, AnEarlierServersLateReportsLeaveTheNewOneServing) {
    RunningController running;
    ASSERT_TRUE(eventually([&] { return running.isRunning(); }));
    // Keeps the first server's generation, the number that its late reports will carry.
    const auto first = running.onLoop([](AppController& controller) {
        const auto generation = controller.serverGeneration();
        controller.stopServer();
        controller.startServer();
        return generation;
    });
    ASSERT_TRUE(eventually([&] { return running.isRunning(); }));
    // Reports are delivered by hand with the old generation, so the order does not depend on
    // thread timing.
    running.onLoop([&](AppController& controller) {
        controller.serverReported(first, AppController::ServerReport::cancelled);
        controller.serverReported(first, AppController::ServerReport::failed);
    });
    EXPECT_TRUE(running.isRunning());
    running.onLoop([](AppController& controller) {
        EXPECT_NE(controller.server(), nullptr);
        // Two starts make generation 2; a restart caused by the stale failure report would have
        // raised it further.
        EXPECT_EQ(controller.serverGeneration(), 2u);
    });
    // Compared as an optional, so a row without an error passes too.
    EXPECT_NE(rowError(running, "httpServer"), std::optional<std::string>("Listener failed"));
    EXPECT_TRUE(statusAnswers(running.port()));
}

TEST(AppControllerServerTest, TheStoredPortDecidesWhereItListens) {
    {
        testing::LogCapture log;
        // 70000 is above 65535, the highest TCP port, so it is refused before a server object is
        // made.
        RunningController running(nlohmann::json{{"serverPort", 70000}});
        EXPECT_TRUE(eventually([&] { return rowError(running, "httpServer") == "Invalid port number"; }));
        EXPECT_TRUE(log.waitFor("ERROR Failed to start server: Invalid port number"));
        running.onLoop([](AppController& controller) { EXPECT_EQ(controller.server(), nullptr); });
    }
    {
        testing::LogCapture log;
        // A stored 0 falls back to 8484. The start line comes before the listener's outcome, so
        // this holds even if another program has that port; with keep-alive off no retry follows.
        RunningController running(nlohmann::json{{"serverPort", 0}, {"keepAlive", false}});
        EXPECT_TRUE(log.waitFor("SERVER STARTED on port 8484"));
        running.onLoop([](AppController& controller) { controller.stopServer(); });
    }
}

}  // namespace
}  // namespace mevo
