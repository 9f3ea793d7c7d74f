#include <gtest/gtest.h>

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
#include "platform/BonjourAdvertiser.h"
#include "server/http/HTTPServer.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

// Runs a D-Bus system bus and an Avahi daemon of its own, confined to the loopback interface,
// and checks what the advertisement looks like to a browser. Only one such daemon can run on
// a machine at a time, so these tests hold a CTest resource lock. The D-Bus library reads the
// bus address once per process: one test, one bus.

namespace mevo {
namespace {

using namespace mevo::http;

using namespace std::chrono_literals;

struct ProgramResult {
    int status = -1;
    std::string output;
};

// Runs a program (no shell) with a bounded wait; its standard output is returned.
ProgramResult runProgram(std::vector<std::string> args, std::chrono::milliseconds deadline = 20s) {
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

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 20s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// The bus and the daemon, stopped by their process ids when the test ends.
class LoopbackAvahi {
public:
    LoopbackAvahi() {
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

    ~LoopbackAvahi() {
        if (avahiStarted_) {
            runProgram({"avahi-daemon", "-k"});
            // Gone before the next test may start one (it keeps a machine-wide pid file).
            eventually([] { return runProgram({"avahi-daemon", "-c"}).status != 0; }, 10s);
        }
        if (busPid_ > 0) ::kill(busPid_, SIGTERM);
    }

    // Empty when the bus is up; otherwise why not.
    std::string startBus() {
        const auto result =
            runProgram({"dbus-daemon", "--config-file=" + (home_.path() / "dbus.conf").string(), "--fork", "--print-pid"});
        busPid_ = std::atoi(result.output.c_str());
        if (result.status != 0 || busPid_ <= 0) return "dbus-daemon did not start";
        return {};
    }

    std::string startAvahi() {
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
        if (!eventually([] { return runProgram({"avahi-daemon", "-c"}).status == 0; }, 10s)) return "avahi-daemon is not running";
        return {};
    }

private:
    testing::TempHome home_;
    int busPid_ = 0;
    bool avahiStarted_ = false;
};

// "=;lo;IPv4;ZEMA\032Kiosk\032Mevo;_zema-kiosk._tcp;local;host.local;127.0.0.1;8484;"zemaVersion=1.6.5" ..."
std::vector<std::string> resolvedLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (output.compare(start, 2, "=;") == 0) lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string browse() { return runProgram({"avahi-browse", "-rtp", "_zema-kiosk._tcp"}).output; }

TEST(BonjourAdvertiserTest, TheServerIsFoundByNameWithItsTxtAndItsRealPort) {
    testing::LogCapture log;
    LoopbackAvahi avahi;
    if (const auto why = avahi.startBus(); !why.empty()) GTEST_SKIP() << "No loopback Avahi here: " << why;

    // The server starts before the daemon: one unavailable line, then the daemon that appears
    // later gets the advertisement.
    HTTPServerOptions options;
    options.bonjour = BonjourServiceInfo{"ZEMA Kiosk Mevo", "_zema-kiosk._tcp",
                                         {{"version", "1.0.0"}, {"name", ""}, {"zemaVersion", "1.6.5"}}};
    HTTPServer server(options);
    server.start(0);
    ASSERT_TRUE(eventually([&] { return server.port().has_value(); }));
    const auto port = std::to_string(*server.port());

    if (const auto why = avahi.startAvahi(); !why.empty()) GTEST_SKIP() << "No loopback Avahi here: " << why;
    EXPECT_EQ(log.count("ERROR BONJOUR advertisement unavailable: "), 1);

    std::string found;
    ASSERT_TRUE(eventually([&] {
        for (const auto& line : resolvedLines(browse())) {
            if (line.find(";ZEMA\\032Kiosk\\032Mevo;_zema-kiosk._tcp;") != std::string::npos) found = line;
        }
        return !found.empty();
    })) << log.text();
    EXPECT_NE(found.find(";127.0.0.1;" + port + ";"), std::string::npos) << found;
    EXPECT_NE(found.find("\"zemaVersion=1.6.5\""), std::string::npos) << found;
    EXPECT_NE(found.find("\"name=\""), std::string::npos) << found;
    EXPECT_NE(found.find("\"version=1.0.0\""), std::string::npos) << found;

    // A second service under the same name takes the alternative name.
    BonjourAdvertiser twin({"ZEMA Kiosk Mevo", "_zema-kiosk._tcp", 9, {}});
    ASSERT_TRUE(eventually([&] { return twin.establishedName().has_value(); }));
    EXPECT_EQ(twin.establishedName(), "ZEMA Kiosk Mevo #2");
    EXPECT_TRUE(log.waitFor("BONJOUR name \"ZEMA Kiosk Mevo\" is taken, advertising as \"ZEMA Kiosk Mevo #2\""));

    // An empty stored name advertises under the host name.
    BonjourAdvertiser unnamed({"", "_zema-kiosk._tcp", 10, {}});
    ASSERT_TRUE(eventually([&] { return unnamed.establishedName().has_value(); }));
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string hostName(host);
    EXPECT_EQ(unnamed.establishedName(), hostName.substr(0, hostName.find('.')));

    // Stopping the server withdraws its advertisement.
    server.stop();
    EXPECT_TRUE(eventually([&] {
        for (const auto& line : resolvedLines(browse())) {
            if (line.find(";ZEMA\\032Kiosk\\032Mevo;") != std::string::npos) return false;
        }
        return true;
    }));
}

}  // namespace
}  // namespace mevo
