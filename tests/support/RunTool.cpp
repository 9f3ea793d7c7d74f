/*
 * Runs a tool to its end and returns its exit code and text. The output goes through a temp file
 * instead of a pipe, so this process can simply wait first and read afterwards without the tool
 * blocking on a full pipe. There is no deadline: a tool that hangs holds the caller.
 */
#include "support/RunTool.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mevo::testing {

ToolRun runTool(const std::vector<std::string>& argv,
                const std::vector<std::pair<std::string, std::string>>& environment) {
    ToolRun run;
    if (argv.empty()) return run;
    // The output goes to a temp file of its own, never beside anything the tool reads.
    std::string outputName = (std::filesystem::temp_directory_path() / "mevo-tool-XXXXXX").string();
    // mkstemp creates the file and fills in the X's in place, so outputName is the real name from
    // here on.
    const int outputFd = ::mkstemp(outputName.data());
    if (outputFd < 0) return run;
    ::close(outputFd);
    const std::filesystem::path output = outputName;

    std::vector<std::string> variables;
    for (char** at = environ; *at; ++at) {
        const std::string entry = *at;
        bool replaced = false;
        // The "=" keeps the match to whole names: an override of LANG drops "LANG=C" but leaves
        // "LANGUAGE=en" alone.
        for (const auto& [name, value] : environment) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) variables.push_back(entry);
    }
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    // Pointers are taken only once `variables` is complete, since growing it could move the
    // strings they point into.
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = argv;
    std::vector<char*> args;
    for (auto& argument : arguments) args.push_back(argument.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_TRUNC, 0600);
    // Must follow the open of standard output. Sharing one descriptor gives both streams a common
    // offset, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::filesystem::remove(output);
        run.output = argv[0] + " could not be started";
        return run;
    }
    int status = 0;
    // A signal handled here can interrupt the wait; without the retry the output would be read
    // before the tool has finished.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::ifstream in(output);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    std::filesystem::remove(output);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace mevo::testing
