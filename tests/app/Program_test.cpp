#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// Runs the program with MEVO_HOME set and returns its process id; output goes to `logFile`.
pid_t startProgram(const std::filesystem::path& home, const std::vector<std::string>& args,
                   const std::filesystem::path& output) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("MEVO_HOME", home.c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        // Both in append mode: each stream keeps its own offset and would overwrite the other.
        if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen(output.c_str(), "a", stdout) ||
            !std::freopen(output.c_str(), "a", stderr)) {
            ::_exit(126);
        }
        std::vector<char*> argv;
        std::string program = MEVO_PROGRAM_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (auto& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

int waitForExit(pid_t pid) {
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(ProgramTest, HeadlessWritesTheBannerAndExitsCleanlyOnSigterm) {
    testing::TempHome home;
    const auto output = home.path() / "output.txt";
    const pid_t pid = startProgram(home.path(), {"--headless"}, output);
    const auto logFolder = home.path() / ".local/state/Corvanta/ZEMADozozEzur";
    std::string log;
    for (int i = 0; i < 400 && log.find("Log file: ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (std::filesystem::exists(logFolder)) {
            for (const auto& entry : std::filesystem::directory_iterator(logFolder)) log = readFile(entry.path()).value_or("");
        }
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid), 0) << readFile(output).value_or("");
    EXPECT_NE(log.find("] === ZEMA Kiosk Mevo started ===\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] Platform: "), std::string::npos);
    EXPECT_NE(log.find("] Log file: " + logFolder.string() + "/mevo_"), std::string::npos);
}

TEST(ProgramTest, WithoutADisplayItSaysSoAndRunsHeadless) {
    testing::TempHome home;
    const auto output = home.path() / "output.txt";
    const pid_t pid = startProgram(home.path(), {}, output);
    std::string text;
    for (int i = 0; i < 400 && text.find("1.0.0 running") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        text = readFile(output).value_or("");
    }
    ::kill(pid, SIGINT);
    EXPECT_EQ(waitForExit(pid), 0);
    EXPECT_NE(readFile(output).value_or("").find("No display available: running headless."), std::string::npos);
}

TEST(ProgramTest, HelpVersionAndUnknownOptions) {
    testing::TempHome home;
    const auto output = home.path() / "output.txt";
    EXPECT_EQ(waitForExit(startProgram(home.path(), {"--version"}, output)), 0);
    EXPECT_EQ(readFile(output).value(), "ZEMA Kiosk Mevo 1.0.0\n");
    EXPECT_EQ(waitForExit(startProgram(home.path(), {"--help"}, output)), 0);
    EXPECT_NE(readFile(output).value().find("--headless"), std::string::npos);
    EXPECT_EQ(waitForExit(startProgram(home.path(), {"--bogus"}, output)), 2);
}

}  // namespace
}  // namespace mevo
