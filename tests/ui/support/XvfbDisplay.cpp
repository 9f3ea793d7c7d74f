/*
 * Starts an X server as a child process and learns its display number over a pipe, so no number
 * has to be fixed in advance. The constructor forks, waits for the number and only then points
 * DISPLAY at the server; on failure it leaves DISPLAY alone and records a reason. The destructor
 * stops and reaps the child before it restores DISPLAY.
 */
#include "ui/support/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mevo::testing {

XvfbDisplay::XvfbDisplay() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = "no pipe";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // The write end, without close-on-exec, as descriptor 3 for -displayfd.
        ::dup2(fds[1], 3);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        failure_ = "fork failed";
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    // At most 200 waits of 100 ms, about 20 seconds. The number may arrive in pieces, so reading
    // goes on until its newline.
    for (int waits = 0; waits < 200 && number.find('\n') == std::string::npos; ++waits) {
        if (::poll(&readable, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        // End of file comes when the child is gone, for example after the exit with 127 when Xvfb
        // cannot be executed.
        if (got <= 0) break;
        number.append(buffer, std::size_t(got));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        failure_ = "Xvfb did not start";
        return;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    if (const char* before = std::getenv("DISPLAY")) displayBefore_ = before;
    ::setenv("DISPLAY", name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // No name means DISPLAY was never changed, so there is nothing to restore.
    if (name_.empty()) return;
    if (displayBefore_) {
        ::setenv("DISPLAY", displayBefore_->c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

}  // namespace mevo::testing
