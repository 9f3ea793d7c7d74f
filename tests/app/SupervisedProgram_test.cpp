/*
 * Runs the program as a supervised service: the test binds the notification socket, starts the
 * child with its path and follows the READY and STATUS messages. These messages set the pace of
 * the tests, and the output, log files and file modes are then compared with them. The socket has
 * to be bound before the child starts, since a datagram to an unbound path is lost. The child is
 * ended with SIGTERM and reaped with waitForExit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "state/SecretStore.h"
#include "support/BuildPaths.h"
#include "support/Eventually.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// The socket systemd hands a Type=notify service in NOTIFY_SOCKET, opened by the test.
class SupervisorSocket {
public:
    explicit SupervisorSocket(std::filesystem::path path) : path_(std::move(path)) {
        // With datagrams one recv returns one message, so no splitting is needed.
        socket_.reset(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto text = path_.string();
        // The >= keeps one byte free for the closing zero that the zeroed address already holds.
        // With an array of 108 bytes, 107 characters fit and 108 throw.
        if (text.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + text);
        text.copy(address.sun_path, text.size());
        if (::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot bind " + text);
        }
    }
    const std::filesystem::path& path() const { return path_; }

    // Reads messages until one of them is `wanted` (or starts with it, when `prefix`); every
    // message read is kept in `received`.
    bool waitFor(const std::string& wanted, bool prefix = false) {
        // Messages read by earlier calls count too, so a test may wait for a STATUS first and for
        // a READY that came before it afterwards.
        for (const auto& message : received) {
            if (message == wanted || (prefix && message.rfind(wanted, 0) == 0)) return true;
        }
        const auto end = std::chrono::steady_clock::now() + testing::kProgramStartDeadline;
        while (std::chrono::steady_clock::now() < end) {
            // Waits at most 100 ms at a time, so the deadline is checked again even when nothing
            // arrives.
            pollfd ready{socket_.get(), POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[4096];
            const auto size = ::recv(socket_.get(), buffer, sizeof buffer, 0);
            if (size <= 0) continue;
            // The length is passed because recv adds no closing zero.
            received.emplace_back(buffer, static_cast<std::size_t>(size));
            const auto& message = received.back();
            if (message == wanted || (prefix && message.rfind(wanted, 0) == 0)) return true;
        }
        return false;
    }

    std::vector<std::string> received;

private:
    std::filesystem::path path_;
    FileDescriptor socket_;
};

std::string allReceived(const SupervisorSocket& socket) {
    std::string text;
    for (const auto& message : socket.received) text += "[" + message + "] ";
    return text;
}

// A port some other program listens on, on loopback.
class TakenPort {
public:
    TakenPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // The port stays 0, which lets the kernel choose a free one; getsockname then tells which.
        // The || runs the three calls in order and stops at the first failure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_.get(), 1) != 0 ||
            ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
        port_ = ntohs(address.sin_port);
    }
    std::uint16_t port() const { return port_; }

private:
    // Held open for the object's whole life, which is what keeps the port taken.
    FileDescriptor socket_;
    std::uint16_t port_ = 0;
};

// A failing ASSERT here leaves just this helper; the calling test goes on with the failure
// recorded.
void writeSettings(const testing::TempHome& home, const nlohmann::json& settings, mode_t mode) {
    const auto file = home.paths().settingsFile();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_FALSE(writeFileAtomically(file, settings.dump(2), mode));
}

pid_t startSupervised(const testing::TempHome& home, const SupervisorSocket& socket) {
    return testing::startProgram(testing::programPath(), home.path(), {"--headless"}, home.path() / "output.txt",
                                 {{"NOTIFY_SOCKET", socket.path().string()}});
}

std::string outputOf(const testing::TempHome& home) { return readFile(home.path() / "output.txt").value_or(""); }

// With WNOHANG, waitpid gives 0 while the child runs. If it has ended, this call reaps it, and a
// later wait for the same pid finds no child.
bool stillRunning(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 07777;  // shows as a mismatch
    // Drops the file type bits, so the result compares directly with values such as 0600.
    return info.st_mode & 07777;
}

// Read without changing it: the program started from here inherits it.
mode_t inheritedUmask() {
    // The umask() call can tell the value only by setting a new one, so it is taken from /proc.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal: from "Umask:\t0022" the rest after six characters is "\t0022", stoul
        // skips the tab and base 8 gives 022.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    // A common default, used when the file or its line is not there.
    return 022;
}

TEST(SupervisedProgramTest, ATakenPortIsReportedWithItsCauseAfterReady) {
    testing::TempHome home;
    TakenPort taken;
    writeSettings(home, {{"serverPort", taken.port()}}, 0600);
    SupervisorSocket supervisor(home.path() / "notify.sock");
    const pid_t pid = startSupervised(home, supervisor);

    // READY is expected although the port is taken: a listener that fails does not count as a
    // failed start.
    EXPECT_TRUE(supervisor.waitFor("READY=1")) << allReceived(supervisor);
    EXPECT_TRUE(supervisor.waitFor("STATUS=Listener failed: Address already in use", /*prefix=*/true))
        << allReceived(supervisor);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(testing::waitForExit(pid), 0);
    const auto output = outputOf(home);
    EXPECT_NE(output.find("] ERROR SERVER listener failed\n"), std::string::npos) << output;
    EXPECT_NE(output.find("] ERROR SERVER listener failed on port " + std::to_string(taken.port()) +
                          ": Address already in use\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("Dashboard: "), std::string::npos) << "never listened";
}

TEST(SupervisedProgramTest, ListeningShowsTheDashboardAndSighupReopensTheLogWithoutStopping) {
    testing::TempHome home;
    const auto port = testing::freeLoopbackPort();
    writeSettings(home, {{"serverPort", port}}, 0600);
    SupervisorSocket supervisor(home.path() / "notify.sock");
    const pid_t pid = startSupervised(home, supervisor);

    // The order of these two waits does not matter, as waitFor keeps the messages it passes over.
    ASSERT_TRUE(supervisor.waitFor("STATUS=Listening on port " + std::to_string(port))) << allReceived(supervisor);
    EXPECT_TRUE(supervisor.waitFor("READY=1")) << allReceived(supervisor);
    const auto dashboard = "Dashboard: http://127.0.0.1:" + std::to_string(port) + "/dashboard\n";
    // The newline in front requires the address to begin its line, without a log prefix. Polled,
    // since the output need not be written before the message arrives.
    EXPECT_TRUE(testing::eventually([&] { return outputOf(home).find("\n" + dashboard) != std::string::npos; }))
        << outputOf(home);

    // A log rotation moves the day's file away, then sends SIGHUP.
    const auto logs = home.paths().logDirectory();
    std::filesystem::path dayFile;
    ASSERT_TRUE(testing::eventually([&] {
        std::error_code error;
        // With an error code a missing folder gives an empty loop instead of an exception, and the
        // poll simply tries again.
        for (const auto& entry : std::filesystem::directory_iterator(logs, error)) dayFile = entry.path();
        return !dayFile.empty();
    }));
    // An open file follows its rename, so the program would go on writing to rotated.log until it
    // reopens. From here dayFile names a path that is gone, and its return proves the reopening.
    std::filesystem::rename(dayFile, home.path() / "rotated.log");
    ::kill(pid, SIGHUP);
    EXPECT_TRUE(testing::eventually([&] {
        return readFile(dayFile).value_or("").find("] LOG file reopened on SIGHUP\n") != std::string::npos;
    })) << outputOf(home);
    // The new file is created while running and must be owner-only like one made at launch.
    EXPECT_EQ(modeOf(dayFile), 0600u);
    // An unhandled SIGHUP would end the process.
    EXPECT_TRUE(stillRunning(pid));
    EXPECT_EQ(readFile(home.path() / "rotated.log").value_or("").find("reopened"), std::string::npos);

    ::kill(pid, SIGTERM);
    EXPECT_TRUE(supervisor.waitFor("STATUS=Server stopped")) << allReceived(supervisor);
    EXPECT_EQ(testing::waitForExit(pid), 0) << outputOf(home);
}

// The database, logs, settings and secrets hold guests' details and the server token: a
// fresh home gets them owner-only, and a home an older version left open is tightened.
TEST(SupervisedProgramTest, PrivateFilesAreOwnerOnlyOnAFreshHomeAndAfterAnUpgrade) {
    // Both rounds must end in the same modes. The upgraded home starts with folders at 0755 and
    // files at 0644, the fresh one with little more than its settings.
    for (const bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade ? "upgraded home" : "fresh home");
        testing::TempHome home;
        const auto paths = home.paths();
        const auto oldLog = paths.logDirectory() / "mevo_2020-01-01.log";
        if (upgrade) {
            for (const auto& folder : {paths.supportDirectory(), paths.logDirectory()}) {
                std::filesystem::create_directories(folder);
                ::chmod(folder.c_str(), 0755);
            }
            std::ofstream(paths.databaseFile()).flush();  // an empty file is an empty database
            ::chmod(paths.databaseFile().c_str(), 0644);
            // A log of a past day, which today's run has no reason to write to: tightening has to
            // reach existing logs, not just the current one.
            std::ofstream(oldLog) << "[2020-01-01 10:00:00] CONTACT someone@example.com\n";
            ::chmod(oldLog.c_str(), 0644);
        }
        // A token left in the settings moves to the secrets file at launch.
        writeSettings(home, {{"serverPort", testing::freeLoopbackPort()}, {"serverAuthToken", "0123456789abcdef"}},
                      upgrade ? 0644 : 0600);
        ::chmod(paths.configFolder().c_str(), upgrade ? 0755 : 0700);
        SupervisorSocket supervisor(home.path() / "notify.sock");
        const pid_t pid = startSupervised(home, supervisor);
        ASSERT_TRUE(supervisor.waitFor("STATUS=Listening on port ", /*prefix=*/true)) << allReceived(supervisor);
        ASSERT_TRUE(supervisor.waitFor("READY=1"));

        // While it runs: the write-ahead log exists then.
        std::vector<std::filesystem::path> files = {paths.databaseFile(), paths.databaseFile().string() + "-wal",
                                                    paths.settingsFile(), SecretStore::fileFor(paths)};
        for (const auto& entry : std::filesystem::directory_iterator(paths.logDirectory())) files.push_back(entry.path());
        // Four fixed paths and at least one log of this run make 5; the old log makes 6 after an
        // upgrade. Without this a missing log would go unnoticed by the loop below.
        EXPECT_GE(files.size(), upgrade ? 6u : 5u);
        for (const auto& file : files) EXPECT_EQ(modeOf(file), 0600u) << file;
        for (const auto& folder : {paths.supportDirectory(), paths.logDirectory(), paths.configFolder()}) {
            EXPECT_EQ(modeOf(folder), 0700u) << folder;
        }
        // No process-wide umask: the kiosk folder the renderer and staff read keeps the mode
        // the inherited umask gives it.
        const auto kiosk = paths.defaultKioskFolder();
        // Made by the theme and media services as they start, not necessarily before READY.
        ASSERT_TRUE(testing::eventually([&] { return std::filesystem::exists(kiosk); })) << kiosk;
        // With an inherited umask of 022 this is 0777 & ~022 = 0755, so the folder stays readable
        // for others.
        EXPECT_EQ(modeOf(kiosk), 0777u & ~inheritedUmask()) << kiosk;

        ::kill(pid, SIGTERM);
        EXPECT_EQ(testing::waitForExit(pid), 0) << outputOf(home);
        if (upgrade) {
            // Tightening changes the mode and leaves the old log's content in place.
            EXPECT_NE(readFile(oldLog).value_or("").find("someone@example.com"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace mevo
