#include "support/ProgramProcess.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <vector>
#include <sys/file.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

namespace mevo::testing {

namespace {

// The lowest port the kernel hands out as a client's own (the ephemeral range's start).
int ephemeralLow() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    return range >> low && low > 20100 ? low : 32768;
}

// Whether a server could bind `port` on loopback now (with address reuse, as the program's
// listener binds).
bool bindable(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

}  // namespace

std::uint16_t freeLoopbackPort() {
    // Not from the ephemeral range: a port freed there can become any loopback client's own
    // port (the tests make many) before the server binds it. Test processes running side by
    // side each claim theirs with a lock file held until they exit.
    static std::mutex mutex;
    static std::vector<int> claims;
    const std::lock_guard lock(mutex);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(20000, ephemeralLow() - 1);
    for (int attempt = 0; attempt < 500; ++attempt) {
        const auto port = static_cast<std::uint16_t>(pick(random));
        const auto claim = std::filesystem::temp_directory_path() / ("mevo-test-port-" + std::to_string(port) + ".lock");
        const int fd = ::open(claim.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !bindable(port)) {
            ::close(fd);
            continue;
        }
        claims.push_back(fd);
        return port;
    }
    throw std::runtime_error("no free loopback port below the ephemeral range");
}

ClosedLoopbackPort::ClosedLoopbackPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd_);
        throw std::runtime_error("bind failed");
    }
    port_ = ntohs(address.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort() { ::close(fd_); }

std::string nowhereURL(const std::string& path) {
    static const ClosedLoopbackPort nowhere;
    return "http://127.0.0.1:" + std::to_string(nowhere.port()) + path;
}

void addLoopbackOnlyServices(nlohmann::json& settings) {
    if (!settings.contains("heartbeatEndpointURL")) settings["heartbeatEndpointURL"] = nowhereURL("/api/heartbeat");
    if (!settings.contains("internetProbeURL")) settings["internetProbeURL"] = nowhereURL("/");
}

pid_t startProgram(const std::string& program, const std::filesystem::path& home, const std::vector<std::string>& args,
                   const std::filesystem::path& output,
                   const std::vector<std::pair<std::string, std::string>>& environment) {
    const auto settings = AppPaths::underHome(home).settingsFile();
    auto values = nlohmann::json::object();
    if (std::filesystem::exists(settings)) {
        // A file a test made unreadable on purpose is left as it is.
        values = nlohmann::json::parse(readFile(settings).value_or(""), nullptr, false);
    } else {
        std::filesystem::create_directories(settings.parent_path());
        values["serverPort"] = freeLoopbackPort();
    }
    if (values.is_object()) {
        addLoopbackOnlyServices(values);
        (void)writeFileAtomically(settings, values.dump());
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("MEVO_HOME", home.c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        // Both in append mode: each stream keeps its own offset and would overwrite the other.
        if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen(output.c_str(), "a", stdout) ||
            !std::freopen(output.c_str(), "a", stderr)) {
            ::_exit(126);
        }
        std::vector<char*> argv;
        std::string path = program;
        argv.push_back(path.data());
        std::vector<std::string> copies = args;
        for (auto& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

int waitForExit(pid_t pid) {
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace mevo::testing
