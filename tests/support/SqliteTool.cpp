/*
 * Runs the sqlite3 program on a database file and collects what it prints through a temporary
 * file. The child is polled until it exits or its time runs out; then the file is read back and
 * removed. An exit code of -1 means that no temp file could be made, the tool did not start, or it
 * was killed for running too long.
 */
#include "support/SqliteTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"

namespace mevo::testing {

SqliteToolResult runSqliteTool(const std::filesystem::path& database, const std::string& sql) {
    SqliteToolResult result;
    std::string outputPattern = (std::filesystem::temp_directory_path() / "mevo-sqlite-XXXXXX").string();
    const int outputFd = ::mkstemp(outputPattern.data());
    if (outputFd < 0) return result;
    const std::filesystem::path outputPath = outputPattern;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one descriptor and so one file offset: errors land after earlier output
    // instead of overwriting it.
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // posix_spawnp takes non-const char pointers, so the arguments need writable copies that live
    // until the call returns.
    std::string program = "sqlite3";
    std::string bail = "-bail";
    std::string file = database.string();
    std::string statement = sql;
    std::vector<char*> argv{program.data(), bail.data(), file.data(), statement.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputFd);
    if (spawned == 0) {
        // Bounded: 60 s at most, then the tool is killed.
        for (int i = 0; i < 6000; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // A tool ended by a signal is reported as a shell would: SIGSEGV, 11, gives 139.
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Still -1 after the loop means no exit was seen. The blocking waitpid after the kill
        // reaps the child, so no zombie remains.
        if (result.exitCode == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    result.output = readFile(outputPath).value_or("");
    std::error_code ignored;
    std::filesystem::remove(outputPath, ignored);
    return result;
}

std::string sqliteQuery(const std::filesystem::path& database, const std::string& sql) {
    auto result = runSqliteTool(database, sql);
    EXPECT_EQ(result.exitCode, 0) << sql << "\n" << result.output;
    return result.output;
}

}  // namespace mevo::testing
