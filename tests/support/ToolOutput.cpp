/*
 * Runs a program with its standard output sent to a temporary file, waits for it with a time
 * limit, and returns the file's text. Failures are recorded as non-fatal test failures, so the
 * caller goes on with whatever output there was. Standard error is not redirected and stays with
 * the test program's own.
 */
#include "support/ToolOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/AtomicFile.h"

namespace mevo::testing {

// argv must hold at least the program's name, since front() is read without a check.
std::string toolOutput(const std::vector<std::string>& argv) {
    std::string outputName = (std::filesystem::temp_directory_path() / "mevo-tool-XXXXXX").string();
    const int outputFd = ::mkstemp(outputName.data());
    if (outputFd < 0) {
        ADD_FAILURE() << "no temp file for " << argv.front();
        return "";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The pointers below point into these copies, so the vector must not change or go away before
    // the spawn.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (auto& argument : copies) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, copies.front().c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputFd);
    int exitCode = -1;
    if (spawned == 0) {
        // 6000 polls of 10 ms make the 60 s limit; the loop also ends once an exit code is set.
        for (int i = 0; i < 6000 && exitCode == -1; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // A timed-out tool is killed and reaped but keeps -1, so the check for 0 below fails.
        if (exitCode == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    auto output = readFile(outputName).value_or("");
    std::error_code ignored;
    std::filesystem::remove(outputName, ignored);
    EXPECT_EQ(exitCode, 0) << argv.front() << " did not succeed:\n" << output;
    return output;
}

}  // namespace mevo::testing
