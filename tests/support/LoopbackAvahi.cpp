#include "support/LoopbackAvahi.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"

namespace mevo::testing {

using namespace std::chrono_literals;

bool eventuallySlowly(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// Runs a program (no shell) with a bounded wait; its standard output is returned.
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
        if (size <= 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
            while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {}
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        if (size <= 0) std::this_thread::sleep_for(10ms);
    }
    ::close(pipeFds[0]);
    return result;
}

LoopbackAvahi::LoopbackAvahi() {
    const auto folder = home_.path();
    (void)writeFileAtomically(folder / "avahi.conf",
                              "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
                              "[wide-area]\nenable-wide-area=no\n");
    (void)writeFileAtomically(
        folder / "dbus.conf",
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>system</type><listen>unix:path=" +
            (folder / "bus").string() +
            "</listen><auth>EXTERNAL</auth>\n"
            "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/><allow send_type=\"method_call\"/>\n"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow receive_sender=\"*\"/></policy></busconfig>\n");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (folder / "bus").string()).c_str(), 1);
}

LoopbackAvahi::~LoopbackAvahi() {
    if (avahiStarted_) {
        runProgram({"avahi-daemon", "-k"});
        // Gone before the next test may start one (it keeps a machine-wide pid file).
        eventuallySlowly([] { return runProgram({"avahi-daemon", "-c"}).status != 0; }, 10s);
    }
    if (busPid_ > 0) ::kill(busPid_, SIGTERM);
}

std::string LoopbackAvahi::startBus() {
    const auto result =
        runProgram({"dbus-daemon", "--config-file=" + (home_.path() / "dbus.conf").string(), "--fork", "--print-pid"});
    busPid_ = std::atoi(result.output.c_str());
    if (result.status != 0 || busPid_ <= 0) return "dbus-daemon did not start";
    return {};
}

std::string LoopbackAvahi::startAvahi() {
    // Only one avahi-daemon per machine: its pid file is the lock, wherever it was started.
    const auto lockHeld = [] {
        const auto holder = readFile("/run/avahi-daemon/pid").value_or("");
        return "another avahi-daemon (pid " + holder.substr(0, holder.find('\n')) +
               ") holds this machine's Avahi lock /run/avahi-daemon/pid";
    };
    if (runProgram({"avahi-daemon", "-c"}).status == 0) return lockHeld();
    const auto result = runProgram({"avahi-daemon", "-f", (home_.path() / "avahi.conf").string(), "--no-drop-root",
                                    "--no-chroot", "-D"});
    if (result.status != 0) {
        if (runProgram({"avahi-daemon", "-c"}).status == 0) return lockHeld();
        return "avahi-daemon did not start: " + result.output;
    }
    avahiStarted_ = true;
    if (!eventuallySlowly([] { return runProgram({"avahi-daemon", "-c"}).status == 0; }, 10s)) return "avahi-daemon is not running";
    return {};
}

}  // namespace mevo::testing
