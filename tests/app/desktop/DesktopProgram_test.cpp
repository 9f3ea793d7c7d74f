/*
 * Runs the built program as a child process on Qt's offscreen platform and follows it through its
 * output file alone: the start line, then SIGTERM, then exit status 0 with the shutdown and tray
 * lines present and no sanitizer report.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "platform/AtomicFile.h"
#include "support/BuildPaths.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

TEST(DesktopProgramTest, TheDesktopAppServesAndEndsCleanlyOnSigterm) {
    testing::TempHome home;
    const std::uint16_t port = testing::freeLoopbackPort();
    std::filesystem::create_directories(home.paths().settingsFile().parent_path());
    // The port has to be in the settings before the launch, since the start line awaited below
    // names it.
    ASSERT_FALSE(writeFileAtomically(home.paths().settingsFile(), nlohmann::json{{"serverPort", port}}.dump()));
    const auto output = home.path() / "output.txt";
    const pid_t pid = testing::startProgram(testing::programPath(), home.path(), {}, output,
                                            {{"QT_QPA_PLATFORM", "offscreen"}});
    const std::string started = "SERVER STARTED on port " + std::to_string(port);
    std::string text;
    // Up to 800 reads 25 ms apart, about 20 seconds. A file not yet there reads as empty text.
    for (int i = 0; i < 800 && text.find(started) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        text = readFile(output).value_or("");
    }
    ASSERT_NE(text.find(started), std::string::npos) << text;
    ::kill(pid, SIGTERM);
    EXPECT_EQ(testing::waitForExit(pid), 0);
    // Read again after the exit, to include what shutdown wrote.
    text = readFile(output).value_or("");
    EXPECT_NE(text.find("SERVER received signal 15, shutting down"), std::string::npos) << text;
    EXPECT_NE(text.find("TRAY no system tray available: the main window stays open"), std::string::npos);
    EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
}

}  // namespace
}  // namespace mevo
