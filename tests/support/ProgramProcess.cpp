#include "support/ProgramProcess.h"

#include <chrono>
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

std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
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
