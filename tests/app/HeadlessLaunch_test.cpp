/*
 * Starts the real program with --headless on an empty temporary home and follows it from outside:
 * through its captured output, through the requests a fake monitoring server records, and through
 * one /status call. After SIGTERM and a confirmed exit it reads the log folder and looks for the
 * launch lines in sequence. The live checks have to come before the signal, the log check after
 * it, when nothing more is being written.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "app/ServerProgram.h"
#include "platform/AtomicFile.h"
#include "support/BuildPaths.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"
#include "support/LoopbackClient.h"
#include "support/ProgramProcess.h"
#include "support/RunningController.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// The whole launch of `mevo --headless` on a fresh home, in its order; then it serves, has
// told the monitoring endpoint, and ends cleanly on SIGTERM.
TEST(HeadlessLaunchTest, AFreshHomeStartsEverythingInOrder) {
    testing::FakeHttpServer monitor;
    monitor.respond("POST", "/api/heartbeat", [](const http::HTTPRequest&) { return testing::FakeReply::text(200, "ok"); });
    testing::TempHome home;
    const auto port = testing::freeLoopbackPort();
    // Both outside addresses point at the fake, so the heartbeat and the probe of this run stay on
    // the loopback interface.
    testing::writeSettings(home.paths(), {{"serverPort", port},
                                          {"heartbeatEndpointURL", monitor.url("/api/heartbeat")},
                                          {"internetProbeURL", monitor.url("/probe")}});
    const auto output = home.path() / "output.txt";
    const pid_t pid = testing::startProgram(testing::programPath(), home.path(), {"--headless"}, output);
    const std::string watcherStarted = "SERVICE WATCHER started (30s interval)";
    // Reads the file anew on each call, because another process is still appending to it; a file
    // that cannot be read yet counts as empty text.
    const auto text = [&] { return readFile(output).value_or(""); };
    EXPECT_TRUE(testing::eventually([&] { return text().find(watcherStarted) != std::string::npos; },
                                    testing::kProgramStartDeadline));
    // The heartbeat's own POST: the diagnostics probe's HEAD reaches the same fake.
    EXPECT_TRUE(testing::eventually([&] {
        for (const auto& request : monitor.requests()) {
            if (request.request.method == http::HTTPRequest::Method::POST && request.request.path == "/api/heartbeat") {
                return true;
            }
        }
        return false;
    }));
    // The reply is stored here but asserted after the exit wait below: a fatal assertion at this
    // point would return from the test and leave the child running.
    const auto reply = testing::exchange(port, "GET /status HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(testing::eventually([&] { return text().find("THEMES ") != std::string::npos; }));
    // The same process, now the server program that loads none of the desktop's libraries.
    std::error_code error;
    // Must be read while the process lives, since its /proc entry goes away with it. With the
    // error_code overload a failure yields an empty path, which fails the comparison and does not
    // throw.
    const auto running = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    EXPECT_EQ(running.filename(), kServerProgramName) << running;
    ::kill(pid, SIGTERM);
    EXPECT_EQ(testing::waitForExit(pid), 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);

    // The day's log file, which starts with the banner.
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() / ".local/state/Corvanta/ZEMADozozEzur")) {
        log += readFile(entry.path()).value_or("");
    }
    const std::string base = (home.path() / "Corvanta" / "ZEMA").string();
    const std::vector<std::string> inOrder = {
        "] === ZEMA Kiosk Mevo started ===\n",
        "--- Configuration ---\n",
        "] Zema Path: " + base + "\n",
        "] Images: " + (home.path() / "Corvanta" / "MAIN IMAGES FOLDER").string() + "\n",
        "] Port: " + std::to_string(port) + "\n",
        "] Preview Max: 1920px\n",
        "] Thumbnail Max: 1920px\n",
        "] Zema Version: 1.6.5\n",
        "] Photographer: \n",
        "] Location: \n",
        "] ---------------------\n",
        "CREDENTIALS scanner started",
        "ERROR Folder bookmarks not configured. Use Configure to grant access.",
        "SERVER STARTED on port " + std::to_string(port),
        "HEARTBEAT service started (15m interval)",
        "SYNC coordinator started",
        "WATCHDOG httpServer is alive",
        watcherStarted,
    };
    // Each search starts where the previous match ended, which is what checks the order; other
    // lines may lie between. A 10-character line found at 40 makes the next search start at 50.
    std::size_t at = 0;
    for (const auto& line : inOrder) {
        const auto found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << line << "\n" << log;
        at = found + line.size();
    }
    // The THEMES line is kept out of the ordered list: it has to follow the credentials scanner,
    // but its place among the later lines is left open.
    EXPECT_GT(log.find("THEMES "), log.find("CREDENTIALS scanner started"));
    EXPECT_EQ(log.find("WATCHDOG httpServer is DOWN"), std::string::npos) << log;
}

}  // namespace
}  // namespace mevo
