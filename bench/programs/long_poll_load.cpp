// long_poll_load: GET /status throughput and latency of the real server program while kiosk
// command polls wait on it, one level of waiting polls after another.
//
// It starts the program on a throwaway home, then for each level parks that many
// GET /kioskcommands polls (wait=30, sent again as each one ends) from 127.0.0.2 onward, at
// most 4 per source address (the server lets 4 polls of one address wait; more are answered
// at once) so neither per-address cap is what is measured, and
// waits until the server holds them all open. Then `clients` threads send GET /status, one
// request per connection as kiosks do, for `seconds`. Per level it prints requests/s,
// p50/p99/max latency, the server's threads and RSS (highest seen during the level) and the
// failed replies. Exits 1 on a failed reply or a level whose polls could not all be parked.
//
//   long_poll_load --program PATH [--polls 0,100,1000] [--seconds N] [--clients N]
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "../fleet/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using mevo::bench::footprintOf;
using mevo::bench::Footprint;
using Clock = std::chrono::steady_clock;

// Starts the server as a child process and drives it from two sides: a PollParker whose own thread
// keeps the waiting polls open, and short-lived client threads that time GET /status. For each
// level, main sets the parker's target, waits until both the parker and the server's descriptor
// count confirm it, and then calls measure. The parker carries its open polls from one level to
// the next, and its failure count covers the whole run. It must be gone before the server is
// stopped, and the server before its home folder is removed.
constexpr int kPollsPerAddress = 4;

struct Options {
    std::string program;
    // Run in the order given. A level lower than the one before it makes the parker close the
    // surplus polls.
    std::vector<int> levels = {0, 100, 1000};
    int seconds = 10;
    int clients = 8;
};

// An empty result means the arguments are unusable, and main then prints the usage text.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // All options take a value, so a name at the very end is an error.
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (arg == "--program") {
            options.program = value;
        } else if (arg == "--polls") {
            // The defaults go first, so the list given replaces them instead of adding to them.
            options.levels.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                // Text that is not a number counts as 0 polls, so "100,abc" means levels 100 and
                // 0.
                options.levels.push_back(std::clamp(std::atoi(item.c_str()), 0, 10000));
            }
        } else if (arg == "--seconds") {
            options.seconds = std::clamp(std::atoi(value.c_str()), 1, 600);
        } else if (arg == "--clients") {
            options.clients = std::clamp(std::atoi(value.c_str()), 1, 256);
        } else {
            return std::nullopt;
        }
    }
    // An empty --polls value yields no items and is refused here, so main can take the largest
    // level without checking for an empty list.
    if (options.program.empty() || options.levels.empty()) return std::nullopt;
    return options;
}

sockaddr_in loopback(std::uint8_t last, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Sets 127 as the top byte and the given number as the lowest: last = 2 gives 0x7F000002,
    // which is 127.0.0.2. Port and address are stored in network byte order.
    address.sin_addr.s_addr = htonl((127u << 24) | last);
    return address;
}

// A connected socket from 127.0.0.<source> with the whole request sent; -1 on failure.
int connectAndSend(std::uint8_t source, std::uint16_t port, const std::string& request) {
    // On success the caller owns the descriptor and has to close it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Ten seconds for a single blocking send or receive, so a stalled server shows up as a failure
    // and does not hang the run.
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // Port 0 lets the system choose the local port; just the source address is fixed.
    auto from = loopback(source, 0);
    auto to = loopback(1, port);
    // The bind has to come before the connect, which would otherwise pick the source address
    // itself.
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
              ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    for (std::size_t sent = 0; ok && sent < request.size();) {
        // send may accept part of the request, so the loop continues from the bytes already taken.
        // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that
        // would end the process.
        const auto n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        ok = n > 0;
        if (ok) sent += static_cast<std::size_t>(n);
    }
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int statusOf(const std::string& reply) {
    // The prefix is 9 characters long, so for "HTTP/1.1 200 OK" atoi starts at the 2. Any other
    // beginning, including an empty reply, gives 0.
    return reply.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(reply.c_str() + 9) : 0;
}

// One request on its own connection; the reply's status, 0 when none came whole.
int statusExchange(std::uint16_t port, const std::string& request) {
    const int fd = connectAndSend(1, port, request);
    if (fd < 0) return 0;
    std::string received;
    char buffer[16384];
    for (;;) {
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(fd);
            // Zero bytes means the server closed the connection in order. A timeout or reset gives
            // 0 even if a status line had already arrived, and so does a close before the headers
            // were complete.
            return n == 0 && received.find("\r\n\r\n") != std::string::npos ? statusOf(received) : 0;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string getRequest(const std::string& target) {
    // Connection: close makes the end of the stream mark the end of the reply, so the readers need
    // not parse a content length.
    return "GET " + target + " HTTP/1.1\r\nHost: mevo\r\nConnection: close\r\n\r\n";
}

// The waiting command polls: one thread keeps `target` of them open, sending each again as it
// ends, and counts the ones that ended without a 200.
class PollParker {
public:
    explicit PollParker(std::uint16_t port) : port_(port), thread_([this] { run(); }) {}
    ~PollParker() {
        // The thread sees the flag after its current poll wait, which lasts at most 200 ms. The
        // join must come before the closing loop, because until then the thread still uses the
        // list.
        running_ = false;
        thread_.join();
        for (const auto& poll : polls_) ::close(poll.fd);
    }

    // Returns at once; the thread opens or closes polls on its next pass, so callers watch open()
    // to learn when the target is reached.
    void setTarget(int count) { target_ = count; }
    int open() const { return open_; }
    int failures() const { return failures_; }

private:
    struct Poll {
        int fd;
        // Decides the source address and the kiosk id, and stays with the entry when its poll is
        // sent again.
        int index;
        std::string received;
    };

    void run() {
        while (running_) {
            // Checks running_ as well, so that destruction need not wait for a large target to be
            // filled.
            while (static_cast<int>(polls_.size()) < target_ && running_) {
                const int index = static_cast<int>(polls_.size());
                // After a failed connection the pass goes on with the polls it has, and filling is
                // tried again on the next pass.
                if (!openPoll(index)) break;
            }
            // Surplus polls are closed from the back and do not count as failures.
            while (static_cast<int>(polls_.size()) > target_) {
                ::close(polls_.back().fd);
                polls_.pop_back();
            }
            open_ = static_cast<int>(polls_.size());
            // Rebuilt on each pass so that entry i matches polls_[i]. Nothing may be removed from
            // polls_ until the loop over the results is done.
            std::vector<pollfd> waiting;
            for (const auto& poll : polls_) waiting.push_back({poll.fd, POLLIN, 0});
            // The limit of 200 ms also sets how soon a new target or a stop is noticed, even when
            // no poll is open.
            if (::poll(waiting.data(), waiting.size(), 200) <= 0) continue;
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                if (waiting[i].revents == 0) continue;
                auto& poll = polls_[i];
                char buffer[4096];
                // Does not block, so one connection with nothing to read cannot hold up the
                // others.
                const auto n = ::recv(poll.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    poll.received.append(buffer, static_cast<std::size_t>(n));
                    // Data alone does not end a poll. The reply is complete when a later pass
                    // reads the end of the stream.
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                // Reached at end of stream or on a real error, so a connection cut before its
                // status line counts as a failure too.
                if (statusOf(poll.received) != 200) ++failures_;
                ::close(poll.fd);
                // Marks the entry as ended but leaves it in place, which keeps the positions
                // aligned with the waiting list.
                poll.fd = -1;
            }
            // Ended polls are sent again at once, as a kiosk does.
            for (auto& poll : polls_) {
                if (poll.fd >= 0) continue;
                poll.received.clear();
                poll.fd = connectAndSend(source(poll.index), port_, request(poll.index));
                // A poll that cannot be sent again keeps -1 and is erased below. The filling loop
                // at the top of the next pass then opens a replacement.
                if (poll.fd < 0) ++failures_;
            }
            std::erase_if(polls_, [](const Poll& poll) { return poll.fd < 0; });
        }
    }

    bool openPoll(int index) {
        const int fd = connectAndSend(source(index), port_, request(index));
        if (fd < 0) {
            ++failures_;
            return false;
        }
        polls_.push_back({fd, index, {}});
        return true;
    }

    static std::uint8_t source(int index) { return static_cast<std::uint8_t>(2 + index / kPollsPerAddress); }
    static std::string request(int index) {
        return getRequest("/kioskcommands?kioskId=poll-" + std::to_string(index + 1) + "&wait=30");
    }

    const std::uint16_t port_;
    std::atomic<bool> running_ = true;
    std::atomic<int> target_ = 0;
    std::atomic<int> open_ = 0;
    std::atomic<int> failures_ = 0;
    // Belongs to the thread and has no lock; the destructor touches it after the join.
    std::vector<Poll> polls_;
    // Declared last so that the members above are initialised before the thread starts using them.
    std::thread thread_;
};

struct Level {
    int polls = 0;
    // Counts exchanges of all outcomes, failed ones included, so the printed rate includes them as
    // well.
    std::size_t replies = 0;
    std::size_t failed = 0;
    double seconds = 0;
    std::vector<double> latencies;  // ms
    // Each figure is the highest seen on its own; the peaks need not come from the same moment.
    Footprint peak;
};

Level measure(std::uint16_t port, pid_t server, int polls, int seconds, const Options& options) {
    Level level;
    level.polls = polls;
    std::mutex lock;
    std::atomic<bool> running = true;
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    // One deadline for all clients. A request begun just before it still runs to its end.
    const auto end = start + std::chrono::seconds(seconds);
    for (int c = 0; c < options.clients; ++c) {
        clients.emplace_back([&] {
            // Results gather in the thread's own list and are merged once at the end, so the timed
            // requests do not wait for a lock.
            std::vector<double> mine;
            std::size_t failed = 0;
            const auto request = getRequest("/status");
            while (Clock::now() < end) {
                const auto sent = Clock::now();
                const int status = statusExchange(port, request);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (status != 200) ++failed;
            }
            std::lock_guard guard(lock);
            level.latencies.insert(level.latencies.end(), mine.begin(), mine.end());
            level.failed += failed;
        });
    }
    std::thread sampler([&] {
        // Samples about every 100 ms, so a shorter spike can be missed.
        while (running) {
            const auto now = footprintOf(server);
            level.peak.rssKiB = std::max(level.peak.rssKiB, now.rssKiB);
            level.peak.threads = std::max(level.peak.threads, now.threads);
            level.peak.descriptors = std::max(level.peak.descriptors, now.descriptors);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (auto& client : clients) client.join();
    // Uses the real elapsed time, as the last requests can finish after the deadline and would
    // otherwise inflate the rate.
    level.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Cleared after the clients have finished, so sampling covers the whole load. The join that
    // follows makes the peak figures safe to read.
    running = false;
    sampler.join();
    level.replies = level.latencies.size();
    // The percentile lookup and the maximum in main both rely on this order.
    std::sort(level.latencies.begin(), level.latencies.end());
    return level;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: long_poll_load --program PATH [--polls 0,100,1000] [--seconds N] [--clients N]\n";
        return 2;
    }
    // Every waiting poll is a descriptor on both sides; the server inherits the raised limit.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    const int most = *std::max_element(options->levels.begin(), options->levels.end());
    // Leaves 512 descriptors beyond the polls, so a largest level of 1000 needs a limit of at
    // least 1512.
    if (static_cast<rlim_t>(most) + 512 > files.rlim_cur) {
        std::cerr << "long_poll_load: the descriptor limit (" << files.rlim_cur << ") is too low for " << most
                  << " polls\n";
        return 2;
    }

    char pattern[] = "/tmp/mevo-long-poll-XXXXXX";
    if (!::mkdtemp(pattern)) return 2;
    const fs::path home = pattern;
    const auto paths = mevo::AppPaths::underHome(home);
    const std::uint16_t port = mevo::bench::freeLoopbackPort();
    fs::create_directories(paths.configFolder());
    // The chosen port reaches the server through its settings file, so the file has to exist
    // before the server starts.
    if (mevo::writeFileAtomically(paths.settingsFile(), nlohmann::json{{"serverPort", port}}.dump(), 0600)) return 2;

    const auto output = home / "server-output.txt";
    const pid_t server = mevo::bench::startServer(options->program, home, output);

    int exitCode = 0;
    bool serving = false;
    // Up to 1200 tries with 50 ms between them, so at least a minute passes before giving up.
    for (int i = 0; i < 1200 && !serving; ++i) {
        serving = statusExchange(port, getRequest("/status")) == 200;
        if (!serving) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!serving) {
        std::cerr << "long_poll_load: the server did not start\n";
        exitCode = 1;
    } else {
        std::printf("long_poll_load: GET /status from %d clients for %d s per level against %s\n", options->clients,
                    options->seconds, options->program.c_str());
        std::printf("%13s %11s %8s %8s %8s %8s %8s %7s\n", "polls waiting", "requests/s", "p50 ms", "p99 ms", "max ms",
                    "threads", "RSS MiB", "failed");
        measure(port, server, 0, 1, *options);  // warms the server's caches and pools, unrecorded
        // Lives inside this branch, so its thread is joined and its polls are closed before the
        // server is stopped below.
        PollParker parker(port);
        for (const int polls : options->levels) {
            // The server holds a descriptor per waiting poll: wait until it holds them all.
            const long idle = footprintOf(server).descriptors - parker.open();
            // The idle figure leaves out polls still open from the level before: 130 descriptors
            // with 100 open polls give 30, so a level of 1000 waits for 1030.
            parker.setTarget(polls);
            bool parked = false;
            for (int i = 0; i < 600 && !parked; ++i) {
                // An open poll on the parker's side shows just that the request was sent. The
                // server's descriptor count shows that it has accepted the connections too.
                parked = parker.open() == polls && footprintOf(server).descriptors >= idle + polls;
                if (!parked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!parked) {
                std::printf("%13d could not be parked (%d open)\n", polls, parker.open());
                exitCode = 1;
                // Later levels are skipped, but the failure total and the cleanup below still run.
                break;
            }
            const auto level = measure(port, server, polls, options->seconds, *options);
            // Picks the value at q times the count, rounded down: of 2000 latencies, 0.99 reads
            // index 1980. The min keeps the index within the list.
            const auto at = [&](double q) {
                return level.latencies.empty()
                           ? 0.0
                           : level.latencies[std::min(level.latencies.size() - 1, std::size_t(q * level.latencies.size()))];
            };
            std::printf("%13d %11.0f %8.2f %8.2f %8.2f %8ld %8.1f %7zu\n", polls, level.replies / level.seconds, at(0.5),
                        at(0.99), level.latencies.empty() ? 0.0 : level.latencies.back(), level.peak.threads,
                        level.peak.rssKiB / 1024.0, level.failed);
            // A failed reply sets the exit code without ending the run, so the remaining levels
            // are still measured.
            if (level.failed > 0) exitCode = 1;
        }
        // Includes polls that could not be connected, beside those that ended with another status.
        if (parker.failures() > 0) {
            std::printf("command polls that ended without a 200: %d\n", parker.failures());
            exitCode = 1;
        }
    }

    // Stopped before the folder is removed, because its home and its output file are in there.
    mevo::bench::stopServer(server, output, exitCode != 0);
    std::error_code error;
    // A failed removal is ignored and leaves the exit code as the measurements set it.
    fs::remove_all(home, error);
    return exitCode;
}
