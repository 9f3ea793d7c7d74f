/*
 * Runs child programs and polls conditions, both against a steady clock so that a change of the
 * system time cannot stretch or cut the wait. runProgram forks, reads the child's standard output
 * through a pipe, and alternates between reading and checking for its exit.
 */
#include "support/RunProgram.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace mevo::testing {

using namespace std::chrono_literals;

bool eventuallySlowly(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    // One last look, so a condition that came true during the final sleep still counts, and a zero
    // deadline still checks once.
    return condition();
}

ProgramResult runProgram(std::vector<std::string> args, std::chrono::milliseconds deadline) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        ::close(pipeFds[0]);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    ProgramResult result;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        char buffer[4096];
        const auto size = ::read(pipeFds[0], buffer, sizeof buffer);
        if (size > 0) result.output.append(buffer, static_cast<std::size_t>(size));
        int status = 0;
        // The child's exit ends the loop, not end of file: a daemon it leaves behind can hold the
        // pipe's write end open for as long as it runs.
        if (size <= 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
            while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {}
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        // On timeout the status stays -1, as for a death by signal, and the output read so far is
        // kept.
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        // No pause after a successful read, so a talkative child is not held up by a full pipe.
        if (size <= 0) std::this_thread::sleep_for(10ms);
    }
    ::close(pipeFds[0]);
    return result;
}

}  // namespace mevo::testing
