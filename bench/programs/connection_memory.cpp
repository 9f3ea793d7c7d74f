// What one peer can make the server hold, measured as the server's resident memory:
//   idle     10,000 connected sockets that send nothing (spread over 127.0.0.1-40)
//   stalled  four clients with a tiny receive window asking GET /sync/file for a 48 MiB file
//            and reading nothing
//   nested   one POST /kiosksessions whose body is 16 MiB of "["
//   flood    a long poll waits; then 17 addresses x 250 idle sockets, renewed in waves, and
//            after each wave GET /status from 127.0.0.1 (its time to a reply); at the end the
//            long poll's command is sent and its reply timed
//   polls    the same with 17 addresses x 250 command long polls of distinct kiosk ids, each
//            sent again as soon as it is answered (bounded in time and count)
//   previews 17 addresses x 250 clients with a tiny receive window asking GET /images/{id}/preview
//            (about 1 MB) and reading nothing, then 200 GET /status from 127.0.0.1 (p50/p99/max)
//   idlelog  17 addresses x 250 idle sockets, a new wave every 15 s (the last one let go), for
//            MINUTES (second argument, default 10): the bytes of log written meanwhile
// The server (the real route table) runs in this process; the clients run in a child forked
// before any thread starts, so their descriptors and memory are not counted. Run one scenario
// per invocation, with `ulimit -n` raised:
//   build-release/bench/connection_memory idle|stalled|nested|flood|polls|previews|idlelog [MINUTES]
// Figures go to standard error as "<name>: <value>"; the server's log lines (standard
// output) are silenced.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <vips/vips8>

#include "../BenchSize.h"
#include "../LoopbackExchange.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundExecutor.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/Vips.h"
#include "server/KioskCommandCenter.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/catalog/CatalogService.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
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
// Poll waves: how long each churns, and how many polls may be sent again in all.
constexpr auto kPollWaveTime = std::chrono::seconds(3);
const long kMostPollsResent = mevo::bench::sized(400'000L, 2'000L);
const int kStatusSamples = mevo::bench::sized(200, 10);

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

std::string pollRequest(const std::string& kioskId) {
    return "GET /kioskcommands?kioskId=" + kioskId + "&wait=30 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// One wave of long polls: every poll is sent again from its address once answered or closed,
// until the wave's time is up or the count of re-sent polls is spent.
struct PollFlood {
    struct Poll {
        int fd = -1;
        int octet = 0;
        std::string kioskId;
    };
    std::vector<Poll> polls;
    long resent = 0;
    long answered = 0;

    void open(Poll& poll) {
        poll.fd = connectToLoopback(port, poll.octet);
        if (poll.fd >= 0) sendAll(poll.fd, pollRequest(poll.kioskId));
    }
    void churn(std::chrono::steady_clock::duration length) {
        const auto until = SteadyTime::now() + length;
        std::vector<pollfd> fds;
        while (SteadyTime::now() < until && resent < kMostPollsResent) {
            fds.clear();
            for (const auto& each : polls) fds.push_back(pollfd{each.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
            for (std::size_t i = 0; i < fds.size() && resent < kMostPollsResent; ++i) {
                if (fds[i].revents == 0) continue;
                char buffer[4096];
                const auto n = ::recv(polls[i].fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    if (std::string_view(buffer, static_cast<std::size_t>(n)).starts_with("HTTP/1.1 200")) ++answered;
                    continue;
                }
                ::close(polls[i].fd);
                ++resent;
                open(polls[i]);
            }
        }
    }
    std::uint16_t port = 0;
};

void runPolls(std::uint16_t port, const Channel& channel) {
    const int early = connectToLoopback(port, 100);
    limitReads(early, 60);
    sendAll(early, pollRequest("bench-poll"));
    channel.signalParent();
    channel.awaitParent();  // the poll waits on the server

    PollFlood flood;
    flood.port = port;
    for (int i = 0; i < kFloodAddresses * kFloodPerAddress; ++i) {
        PollFlood::Poll poll;
        poll.octet = 2 + i % kFloodAddresses;
        poll.kioskId = "flood-" + std::to_string(i);
        flood.open(poll);
        flood.polls.push_back(poll);
    }
    long slowest = 0;
    int served = 0;
    for (int wave = 1; wave <= kFloodWaves; ++wave) {
        flood.churn(kPollWaveTime);
        const auto [status, milliseconds] = timedStatus(port);
        std::cerr << "wave " << wave << ": " << flood.resent << " polls sent again so far, GET /status "
                  << (status.empty() ? "no reply" : status) << " in " << milliseconds << " ms" << std::endl;
        slowest = std::max(slowest, milliseconds);
        if (status.find(" 200 ") != std::string::npos) ++served;
    }
    std::cerr << "GET /status answered: " << served << " of " << kFloodWaves << ", slowest " << slowest << " ms"
              << std::endl;
    std::cerr << "flood polls answered (200): " << flood.answered << ", sent again: " << flood.resent << std::endl;

    channel.signalParent();  // send the early poll's command
    const auto sent = SteadyTime::now();
    const auto reply = readAll(early);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - sent).count();
    ::close(early);
    const bool hasCommand = reply.find("returnToIdle") != std::string::npos;
    std::cerr << "long poll from before the flood: " << (reply.empty() ? "no reply" : reply.substr(0, reply.find("\r\n")))
              << (hasCommand ? ", its command" : ", without its command") << " in " << elapsed << " ms" << std::endl;
    for (const auto& poll : flood.polls) ::close(poll.fd);
    channel.signalParent();
    channel.awaitParent();
}

void runPreviews(std::uint16_t port, const Channel& channel, std::vector<int>& held) {
    const std::string request =
        "GET /images/" + imageId("big.jpg") + "/preview HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    {
        // Made once and cached, as a kiosk's first look makes it.
        const int fd = connectToLoopback(port, 1);
        sendAll(fd, request);
        const auto whole = readAll(fd);
        ::close(fd);
        std::cerr << "preview reply: " << whole.substr(0, whole.find("\r\n")) << ", " << whole.size() << " bytes"
                  << std::endl;
    }
    for (int i = 0; i < kFloodAddresses * kFloodPerAddress; ++i) {
        const int fd = connectToLoopback(port, 2 + i % kFloodAddresses, 4096);
        if (fd < 0) continue;
        sendAll(fd, request);
        held.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // let the server write what it will
    std::vector<long> times;
    int answered = 0;
    for (int i = 0; i < kStatusSamples; ++i) {
        const auto [status, milliseconds] = timedStatus(port);
        times.push_back(milliseconds);
        if (status.find(" 200 ") != std::string::npos) ++answered;
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[std::min(times.size() - 1, static_cast<std::size_t>(share * times.size()))]; };
    std::cerr << "GET /status while held: " << answered << " of " << kStatusSamples << " answered, p50 " << at(0.5)
              << " ms, p99 " << at(0.99) << " ms, max " << times.back() << " ms" << std::endl;
    channel.signalParent();
    channel.awaitParent();
}

void runIdleLog(std::uint16_t port, const Channel& channel, double minutes) {
    const auto until = SteadyTime::now() + std::chrono::milliseconds(static_cast<long>(minutes * 60'000));
    std::vector<int> previous;
    int waves = 0;
    long opened = 0;
    while (SteadyTime::now() < until) {
        auto wave = floodWave(port);
        opened += static_cast<long>(wave.size());
        for (const int fd : previous) ::close(fd);
        previous = std::move(wave);
        ++waves;
        const auto next = std::min(until, SteadyTime::now() + std::chrono::seconds(15));
        std::this_thread::sleep_until(next);
    }
    for (const int fd : previous) ::close(fd);
    std::cerr << "idle flood: " << waves << " waves, " << opened << " sockets opened" << std::endl;
    channel.signalParent();
    channel.awaitParent();
}

// The child: the clients of one scenario. Holds its sockets until the parent has measured.
int runClients(const std::string& scenario, std::uint16_t port, const Channel& channel, double minutes) {
    std::vector<int> held;
    if (scenario == "idlelog") {
        runIdleLog(port, channel, minutes);
    } else if (scenario == "flood") {
        runFlood(port, channel);
    } else if (scenario == "polls") {
        runPolls(port, channel);
    } else if (scenario == "previews") {
        runPreviews(port, channel, held);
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

    if (scenario == "idlelog") logStartBanner();  // the day's file is made by the banner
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
    if (scenario == "previews") {
        // Camera-like noise, so that its preview is about 1 MB.
        const auto images = home / "images";
        fs::create_directories(images);
        startVips();
        const int width = 2400, height = 1800;
        const auto noise = vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("sigma", 40.0));
        auto picture = vips::VImage::bandjoin({noise + 100, noise + 80, noise + 60}).cast(VIPS_FORMAT_UCHAR);
        picture = picture.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        picture.write_to_file((images / "big.jpg").c_str(), vips::VImage::option()->set("Q", 95));
        ImageServiceConfig config;
        config.imagesFolder = images;
        config.cacheBase = home / "cache";
        config.previewMaxWidth = 1920;
        config.watchFolder = false;
        context.images = std::make_shared<ImageService>(config);
        context.images->buildIndex();
    }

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
        if (scenario == "flood" || scenario == "polls") {
            for (int i = 0; i < 2000 && context.commandCenter->waitingCount() == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            channel.signalChild();
            channel.awaitChild();  // the waves are through
            context.commandCenter->send(KioskCommand{"returnToIdle", std::nullopt, std::nullopt}, "bench-poll");
            channel.awaitChild();
        }
        if (scenario == "idlelog") {
            Logger::shared().flush();
            std::uintmax_t bytes = 0;
            std::error_code error;
            for (fs::recursive_directory_iterator it(Logger::shared().directory(), error), end; !error && it != end;
                 it.increment(error)) {
                if (it->is_regular_file(error)) bytes += it->file_size(error);
            }
            figure("log written", std::to_string(bytes / 1024) + " KiB");
        }
        // Let the server take in what the clients sent.
        std::this_thread::sleep_for(
            std::chrono::seconds(scenario == "nested" || scenario == "flood" || scenario == "polls" ? 1 : 5));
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
    const std::vector<std::string> scenarios{"idle", "stalled", "nested", "flood", "polls", "previews", "idlelog"};
    if (std::find(scenarios.begin(), scenarios.end(), scenario) == scenarios.end()) {
        std::cerr << "usage: connection_memory idle|stalled|nested|flood|polls|previews|idlelog [MINUTES]\n";
        return 2;
    }
    const double minutes = argc > 2 ? std::atof(argv[2]) : mevo::bench::sized(10.0, 0.05);
    Channel channel{};
    if (::pipe(channel.toChild) != 0 || ::pipe(channel.toParent) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        std::uint16_t port = 0;
        if (::read(channel.toChild[0], &port, sizeof port) != sizeof port) return 1;
        return runClients(scenario, port, channel, minutes);
    }
    // Request log lines would swamp the figures. A fresh folder, so that idlelog counts its own.
    const auto logHome = fs::temp_directory_path() / "mevo-bench-conn-log";
    fs::remove_all(logHome);
    ::setenv("MEVO_HOME", logHome.c_str(), 1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    try {
        return runServer(scenario, channel, child);
    } catch (const std::exception& error) {
        std::cerr << "failed: " << error.what() << std::endl;
        return 1;
    }
}
