// What one peer can make the server hold, measured as the server's resident memory:
//   idle     10,000 connected sockets that send nothing (spread over 127.0.0.1-40)
//   stalled  four clients with a tiny receive window asking GET /sync/file for a 48 MiB file
//            and reading nothing
//   nested   one POST /kiosksessions whose body is 16 MiB of "["
//   flood    a long poll waits; then 17 addresses x 250 idle sockets, renewed in waves, and
//            after each wave GET /status from 127.0.0.1 (its time to a reply); at the end the
//            long poll's command is sent and its reply timed
// The server (the real route table) runs in this process; the clients run in a child forked
// before any thread starts, so their descriptors and memory are not counted. Run one scenario
// per invocation, with `ulimit -n` raised:
//   build-release/bench/connection_memory idle|stalled|nested|flood
// Figures go to standard error as "<name>: <value>"; the server's log lines (standard
// output) are silenced.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../BenchSize.h"
#include "../LoopbackExchange.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundExecutor.h"
#include "platform/MainLoop.h"
#include "server/KioskCommandCenter.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/catalog/CatalogService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace {

using namespace mevo;
using bench::connectToLoopback;
using bench::readAll;
using bench::sendAll;
namespace fs = std::filesystem;
using SteadyTime = std::chrono::steady_clock;

const int kIdleSockets = mevo::bench::sized(10'000, 50);
constexpr int kIdleAddresses = 40;
constexpr int kStalledReaders = 4;
const std::size_t kBigFileBytes = mevo::bench::sized<std::size_t>(48u * 1024 * 1024, 1024 * 1024);
const std::size_t kNestedBodyBytes = mevo::bench::sized<std::size_t>(16u * 1024 * 1024, 64 * 1024);
constexpr int kFloodAddresses = 17;
const int kFloodPerAddress = mevo::bench::sized(250, 5);
const int kFloodWaves = mevo::bench::sized(4, 1);

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) return std::stol(line.substr(length + 1));
    }
    return -1;
}

void figure(const std::string& name, const std::string& value) { std::cerr << name << ": " << value << std::endl; }
std::string mib(long kib) { return std::to_string(kib / 1024) + " MiB"; }

// Parent and child step each other through a pair of pipes, one byte per step.
struct Channel {
    int toChild[2];
    int toParent[2];
    void signalChild(char c = 'g') const { (void)!::write(toChild[1], &c, 1); }
    void signalParent(char c = 'g') const { (void)!::write(toParent[1], &c, 1); }
    char awaitParent() const { char c = 0; (void)!::read(toChild[0], &c, 1); return c; }
    char awaitChild() const { char c = 0; (void)!::read(toParent[0], &c, 1); return c; }
};

// A socket whose reads give up after `seconds`.
void limitReads(int fd, int seconds) {
    const timeval timeout{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

// GET /status from 127.0.0.1: the status line (empty when none came) and the milliseconds
// from connecting to the server's close.
std::pair<std::string, long> timedStatus(std::uint16_t port) {
    const auto started = SteadyTime::now();
    const int fd = connectToLoopback(port);
    std::string reply;
    if (fd >= 0) {
        limitReads(fd, 10);
        sendAll(fd, "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        reply = readAll(fd);
        ::close(fd);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - started).count();
    return {reply.substr(0, reply.find("\r\n")), static_cast<long>(elapsed)};
}

// Idle sockets from 127.0.0.2 on, `kFloodPerAddress` from each address.
std::vector<int> floodWave(std::uint16_t port) {
    std::vector<int> wave;
    for (int i = 0; i < kFloodAddresses * kFloodPerAddress; ++i) {
        const int fd = connectToLoopback(port, 2 + i % kFloodAddresses);
        if (fd >= 0) wave.push_back(fd);
    }
    return wave;
}

void runFlood(std::uint16_t port, const Channel& channel) {
    const int poll = connectToLoopback(port, 100);
    limitReads(poll, 60);
    sendAll(poll, "GET /kioskcommands?kioskId=bench-poll&wait=30 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    channel.signalParent();
    channel.awaitParent();  // the poll waits on the server

    std::vector<int> previous;
    long slowest = 0;
    int answered = 0;
    for (int wave = 1; wave <= kFloodWaves; ++wave) {
        // Renewed as an attacker would once the server let the last wave go: the new wave
        // fills the cap again before anyone else comes.
        for (const int fd : previous) ::close(fd);
        previous = floodWave(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto [status, milliseconds] = timedStatus(port);
        std::cerr << "wave " << wave << ": " << previous.size() << " idle sockets, GET /status "
                  << (status.empty() ? "no reply" : status) << " in " << milliseconds << " ms" << std::endl;
        slowest = std::max(slowest, milliseconds);
        if (status.find(" 200 ") != std::string::npos) ++answered;
    }
    std::cerr << "GET /status answered: " << answered << " of " << kFloodWaves << ", slowest " << slowest << " ms"
              << std::endl;

    channel.signalParent();  // send the poll's command
    const auto sent = SteadyTime::now();
    const auto reply = readAll(poll);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - sent).count();
    ::close(poll);
    const bool hasCommand = reply.find("returnToIdle") != std::string::npos;
    std::cerr << "long poll from before the flood: " << (reply.empty() ? "no reply" : reply.substr(0, reply.find("\r\n")))
              << (hasCommand ? ", its command" : ", without its command") << " in " << elapsed << " ms" << std::endl;
    for (const int fd : previous) ::close(fd);
    channel.signalParent();
    channel.awaitParent();
}

// The child: the clients of one scenario. Holds its sockets until the parent has measured.
int runClients(const std::string& scenario, std::uint16_t port, const Channel& channel) {
    std::vector<int> held;
    if (scenario == "flood") {
        runFlood(port, channel);
    } else if (scenario == "idle") {
        for (int i = 0; i < kIdleSockets; ++i) {
            const int fd = connectToLoopback(port, 1 + i % kIdleAddresses);
            if (fd >= 0) held.push_back(fd);
        }
        channel.signalParent();
        channel.awaitParent();
    } else if (scenario == "stalled") {
        for (int i = 0; i < kStalledReaders; ++i) {
            const int fd = connectToLoopback(port, 1, 4096);
            if (fd < 0) continue;
            sendAll(fd, "GET /sync/file?path=big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            held.push_back(fd);
        }
        channel.signalParent();
        channel.awaitParent();
    } else {
        const int fd = connectToLoopback(port, 1);
        const auto started = SteadyTime::now();
        sendAll(fd, "POST /kiosksessions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                        std::to_string(kNestedBodyBytes) + "\r\n\r\n" + std::string(kNestedBodyBytes, '['));
        const auto reply = readAll(fd);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - started).count();
        ::close(fd);
        std::cerr << "nested reply: " << reply.substr(0, reply.find("\r\n")) << " in " << elapsed << " ms" << std::endl;
        channel.signalParent();
        channel.awaitParent();
    }
    for (const int fd : held) ::close(fd);
    std::cerr << "client sockets opened: " << held.size() << std::endl;
    return 0;
}

// The parent: the server over a temp home with one big catalogue file.
int runServer(const std::string& scenario, const Channel& channel, pid_t child) {
    std::string pattern = (fs::temp_directory_path() / "mevo-bench-conn-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
    const fs::path home(pattern);
    const auto paths = AppPaths::underHome(home);
    const auto base = home / "base";
    const auto folders = CatalogFolders::under(base, base / "Kiosk");
    fs::create_directories(folders.templates);
    fs::create_directories(folders.graphics);
    {
        std::ofstream big(folders.templates / "big.bin", std::ios::binary);
        const std::string block(1024 * 1024, 'x');
        for (std::size_t i = 0; i < kBigFileBytes / block.size(); ++i) big << block;
    }

    MainLoop loop;
    std::thread loopThread([&loop] { loop.run(); });
    routes::RouteContext context;
    context.settings = AppSettings::open(paths, systemClock());
    context.appState = std::make_shared<AppState>();
    loop.post([state = context.appState] { state->adoptCurrentThread(); });
    context.commandCenter = KioskCommandCenter::create(loop.context().get_executor(), systemSteadyClock());
    context.catalog = std::make_shared<CatalogService>(folders);
    context.mainLoop = &loop;
    context.background = std::make_shared<BackgroundExecutor>(1);

    std::atomic<std::size_t> open = 0;
    std::atomic<std::uint16_t> ready = 0;
    {
        http::HTTPServer server;
        routes::registerRoutes(server.router(), context);
        http::HTTPServerEvents events;
        events.ready = [&ready](std::uint16_t port) { ready = port; };
        events.clientsChanged = [&open](std::size_t count) { open = count; };
        server.setEvents(std::move(events));
        server.start(0);
        for (int i = 0; i < 2000 && ready == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ready == 0) throw std::runtime_error("server did not start");

        const long before = statusKiB("VmRSS:");
        figure("RSS before", mib(before));
        const std::uint16_t port = ready;
        (void)!::write(channel.toChild[1], &port, sizeof port);
        channel.awaitChild();
        if (scenario == "flood") {
            for (int i = 0; i < 2000 && context.commandCenter->waitingCount() == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            channel.signalChild();
            channel.awaitChild();  // the waves are through
            context.commandCenter->send(KioskCommand{"returnToIdle", std::nullopt, std::nullopt}, "bench-poll");
            channel.awaitChild();
        }
        // Let the server take in what the clients sent.
        std::this_thread::sleep_for(std::chrono::seconds(scenario == "nested" || scenario == "flood" ? 1 : 5));
        figure("open connections", std::to_string(open.load()));
        figure("RSS held", mib(statusKiB("VmRSS:")));
        figure("RSS peak", mib(statusKiB("VmHWM:")));
        channel.signalChild();
        ::waitpid(child, nullptr, 0);
    }
    context.background->stop();
    loop.stop();
    loopThread.join();
    fs::remove_all(home);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    if (scenario != "idle" && scenario != "stalled" && scenario != "nested" && scenario != "flood") {
        std::cerr << "usage: connection_memory idle|stalled|nested|flood\n";
        return 2;
    }
    Channel channel{};
    if (::pipe(channel.toChild) != 0 || ::pipe(channel.toParent) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        std::uint16_t port = 0;
        if (::read(channel.toChild[0], &port, sizeof port) != sizeof port) return 1;
        return runClients(scenario, port, channel);
    }
    // Request log lines would swamp the figures.
    ::setenv("MEVO_HOME", (fs::temp_directory_path() / "mevo-bench-conn-log").c_str(), 1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    try {
        return runServer(scenario, channel, child);
    } catch (const std::exception& error) {
        std::cerr << "failed: " << error.what() << std::endl;
        return 1;
    }
}
