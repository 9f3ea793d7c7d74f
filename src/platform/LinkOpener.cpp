/*
 * Starts an opener program for a link and reports how it ended. Starting happens on the caller's
 * thread, so a failure to start is returned at once; the wait for the exit goes to a waiter
 * thread, which then calls the completion.
 */
#include "platform/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace mevo {

namespace {

// Blocks until the child ends and reaps it. A signal can interrupt the wait, which is then
// repeated, since giving up would leave the child unreaped.
std::optional<std::string> waitForExit(pid_t pid, const std::string& program) {
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) return program + " could not be waited for: " + std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return program + " exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return program + " ended by signal " + std::to_string(WTERMSIG(status));
    return std::nullopt;
}

}  // namespace

SpawnLinkOpener::SpawnLinkOpener(std::string program) : program_(std::move(program)) {}

std::optional<std::string> SpawnLinkOpener::open(const std::string& link, Completion done) {
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(link.c_str()), nullptr};
    pid_t pid = 0;
    // The error number is the return value; errno is not consulted.
    const int error = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return program_ + " could not start: " + std::strerror(error);
    const bool waiting = waiters_.start([pid, program = program_, done = std::move(done)] {
        auto failure = waitForExit(pid, program);
        if (done) done(std::move(failure));
    });
    // Only while the program ends: the child is reaped here so it never lingers as a zombie.
    if (!waiting) waitForExit(pid, program_);
    return std::nullopt;
}

}  // namespace mevo
