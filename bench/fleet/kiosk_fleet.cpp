// kiosk_fleet: a fleet of simulated kiosks against the real server program, on loopback.
//
// It makes a home with a generated images folder and a template, starts the server on it, and
// runs each kiosk in the mix a real one makes: GET /status every 10 s, a long poll on
// /kioskcommands, a session report with a screenshot every 3 s, and guests who search a code,
// load thumbnails and previews, send event batches and now and then a job or an order. Every
// reply's status and latency is recorded, and the server's RSS and open descriptors once a
// second. Exits 1 on any failed reply (a 5xx or other unexpected status, a reset, a time-out),
// on descriptors growing without bound or ending (after the load) more than 16 above their count
// at the end of the first minute, or (unless --no-rss-check) on RSS past twice its value
// after the first minute.
//
//   kiosk_fleet --program PATH [--seconds N] [--kiosks N] [--photos N] [--codes N] [--no-rss-check]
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
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>
#include <vips/vips8>

#include "models/JobRecords.h"
#include "models/KioskEvent.h"
#include "models/KioskSessionReport.h"
#include "models/OrderRecords.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using mevo::bench::footprintOf;
using mevo::bench::Footprint;
using Clock = std::chrono::steady_clock;

// The defaults of a run without flags; program has none and must be given.
struct Options {
    std::string program;
    int seconds = 600;
    int kiosks = 40;
    int photos = 2000;
    int codes = 400;
    bool rssCheck = true;
};

// Returns nothing for an unknown flag, a missing value or no program, and main then prints the
// usage text. Numbers are clamped rather than refused: --kiosks 500 becomes 200, and --seconds abc
// reads as 0 and becomes 10.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto number = [&](int& into, int low, int high) {
            if (i + 1 >= argc) return false;
            into = std::clamp(std::atoi(argv[++i]), low, high);
            return true;
        };
        bool ok = true;
        if (arg == "--program" && i + 1 < argc) {
            options.program = argv[++i];
        } else if (arg == "--seconds") {
            ok = number(options.seconds, 10, 3600);
        } else if (arg == "--kiosks") {
            ok = number(options.kiosks, 1, 200);
        } else if (arg == "--photos") {
            ok = number(options.photos, 1, 20000);
        } else if (arg == "--codes") {
            ok = number(options.codes, 1, 5000);
        } else if (arg == "--no-rss-check") {
            options.rssCheck = false;
        } else {
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    if (options.program.empty()) return std::nullopt;
    // Photos are dealt out to the codes in turn, so more codes than photos would leave some
    // without an image. With --photos 100 and the default 400 codes, 100 codes remain with one
    // photo each.
    options.codes = std::min(options.codes, options.photos);
    return options;
}

struct Reply {
    int status = 0;
    std::string body;
};

// One request on its own connection, as kiosks send them, from 127.0.0.<from>; none on a
// reset, refusal or time-out.
std::optional<Reply> exchange(std::uint16_t port, const std::string& request, std::chrono::seconds timeout,
                              std::string& failure, std::uint8_t from = 1) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        failure = "socket";
        return std::nullopt;
    }
    // The limit applies to each blocking send or receive, not to the whole exchange, so a reply
    // that keeps trickling in can take longer than the timeout.
    timeval limit{static_cast<time_t>(timeout.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (from != 1) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl((127u << 24) | from);
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
    }
    std::string received;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!ok) failure = "connect refused";
    for (std::size_t sent = 0; ok && sent < request.size();) {
        // send may take just part of the request, so the loop goes on from what was accepted.
        // MSG_NOSIGNAL turns a connection closed by the server into an error here instead of a
        // SIGPIPE that would end the driver.
        const auto n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            failure = "send failed";
            ok = false;
        } else {
            sent += static_cast<std::size_t>(n);
        }
    }
    char buffer[65536];
    // The reply ends where the server closes the connection; Content-Length is not looked at. The
    // error number is read before close(), which could change it.
    while (ok) {
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n < 0) {
            failure = errno == EAGAIN || errno == EWOULDBLOCK ? "time-out" : "reset";
            ok = false;
        } else {
            received.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    const auto headerEnd = received.find("\r\n\r\n");
    // The status starts right after the nine characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives
    // 200. A connection closed before the blank line that ends the headers counts as a failure,
    // even if a status had arrived.
    if (received.compare(0, 9, "HTTP/1.1 ") != 0 || headerEnd == std::string::npos) {
        failure = "no complete reply";
        return std::nullopt;
    }
    return Reply{std::atoi(received.c_str() + 9), received.substr(headerEnd + 4)};
}

// Builds the full text that exchange() sends. Content-Length is the body's size in bytes, which
// also suits the binary screenshot; a GET carries neither of the two content headers.
std::string requestText(const std::string& method, const std::string& target, const std::string& body = "",
                        const std::string& type = "application/json") {
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: mevo\r\n";
    if (method == "POST") text += "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

// Replies and latencies by kind of request, and every failure.
class Tally {
public:
    void record(const std::string& kind, double milliseconds) {
        std::lock_guard guard(lock_);
        latencies_[kind].push_back(milliseconds);
    }
    void fail(const std::string& kind, const std::string& why) {
        std::lock_guard guard(lock_);
        // The first 50 messages are kept for the report while the count goes on, so a server that
        // fails constantly cannot fill the driver's memory with text.
        if (failures_.size() < 50) failures_.push_back(kind + ": " + why);
        ++failureCount_;
    }
    std::size_t failureCount() const {
        std::lock_guard guard(lock_);
        return failureCount_;
    }
    void print() const {
        std::lock_guard guard(lock_);
        std::printf("%-14s %8s %9s %9s %9s\n", "request", "count", "p50 ms", "p99 ms", "max ms");
        // Taken by value on purpose: sorting works on a copy, so the recorded order stays and
        // print() can be const.
        for (auto [kind, values] : latencies_) {
            std::sort(values.begin(), values.end());
            // Picks the value at the truncated rank: with 150 values p99 reads index 148 (148.5
            // cut down). The bound keeps the index inside the list, and a kind is never empty
            // because record() creates it with its first value.
            const auto at = [&](double q) { return values[std::min(values.size() - 1, std::size_t(q * values.size()))]; };
            std::printf("%-14s %8zu %9.1f %9.1f %9.1f\n", kind.c_str(), values.size(), at(0.5), at(0.99), values.back());
        }
        std::printf("failed replies: %zu\n", failureCount_);
        for (const auto& failure : failures_) std::printf("  %s\n", failure.c_str());
    }

private:
    mutable std::mutex lock_;
    std::map<std::string, std::vector<double>> latencies_;
    std::vector<std::string> failures_;
    std::size_t failureCount_ = 0;
};

struct Photo {
    std::string code;
    std::string relativePath;
};

// Runs the load with two threads per kiosk, one for its guests and reports and one for its long
// poll, so a waiting poll does not hold up the rest. The threads share the tally, which locks
// itself, and otherwise read constant members. The clock starts in the constructor, so run()
// should follow at once.
class Fleet {
public:
    Fleet(const Options& options, std::uint16_t port, std::vector<std::string> codes, std::string screenshot)
        : options_(options), port_(port), codes_(std::move(codes)), screenshot_(std::move(screenshot)),
          end_(Clock::now() + std::chrono::seconds(options.seconds)) {}

    void run() {
        std::vector<std::thread> threads;
        for (int k = 0; k < options_.kiosks; ++k) {
            const std::string kioskId = "soak-" + std::to_string(k + 1);
            threads.emplace_back([this, kioskId, k] { kiosk(kioskId, k); });
            // Each kiosk's poll from an address of its own, as on a venue's network, where the
            // server lets only a few polls of one address wait.
            threads.emplace_back([this, kioskId, k] { commandPoll(kioskId, static_cast<std::uint8_t>(2 + k % 250)); });
        }
        // Returns once the requests in flight at the end time have finished or timed out, so the
        // run can last somewhat longer than the seconds asked for. After this no thread writes to
        // the tally.
        for (auto& thread : threads) thread.join();
    }

    const Tally& tally() const { return tally_; }
    bool running() const { return Clock::now() < end_; }

private:
    // Sends and checks one request: the expected statuses pass, anything else is a failure.
    std::optional<Reply> call(const std::string& kind, const std::string& request, std::initializer_list<int> expected,
                              std::chrono::seconds timeout = std::chrono::seconds(30), std::uint8_t from = 1) {
        const auto start = Clock::now();
        std::string failure;
        auto reply = exchange(port_, request, timeout, failure, from);
        // Recorded before the reply is checked, so failed requests count in the latencies too and
        // a time-out shows up in the maximum.
        tally_.record(kind, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!reply) {
            tally_.fail(kind, failure);
            return std::nullopt;
        }
        if (std::find(expected.begin(), expected.end(), reply->status) == expected.end()) {
            auto body = reply->body.substr(0, 200);
            std::replace(body.begin(), body.end(), '\n', ' ');
            tally_.fail(kind, "status " + std::to_string(reply->status) + " " + body);
            return std::nullopt;
        }
        return reply;
    }

    // Sleeps in short steps and never aims past the end of the run, so a kiosk's thread stops
    // within about 50 ms of it.
    void pause(std::chrono::milliseconds length) {
        const auto until = std::min(Clock::now() + length, end_);
        while (Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    void commandPoll(const std::string& kioskId, std::uint8_t from) {
        while (true) {
            // Whole seconds, cut down. The poll asks for at most 25 s and at least one second less
            // than what is left: with 10 s left it waits 9, so a quiet poll comes back before the
            // end. The client's own limit is 30 s above the wait, so a poll answered on time is
            // not taken for a time-out.
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(end_ - Clock::now()).count();
            if (left < 2) return;
            const auto wait = std::min<long>(25, left - 1);
            const auto reply =
                call("kioskcommands",
                     requestText("GET", "/kioskcommands?kioskId=" + kioskId + "&wait=" + std::to_string(wait)), {200},
                     std::chrono::seconds(wait + 30), from);
            if (!reply) pause(std::chrono::seconds(1));  // a failing poll must not spin
        }
    }

    void kiosk(const std::string& kioskId, int index) {
        // Seeded from the index, so each kiosk has its own sequence of codes, pauses and
        // purchases, and that sequence is the same from run to run. How far it gets still depends
        // on the server's speed.
        std::mt19937 random(static_cast<unsigned>(index) * 7919u + 17u);
        auto nextStatus = Clock::now();
        auto nextSession = Clock::now();
        while (running()) {
            if (Clock::now() >= nextStatus) {
                call("status", requestText("GET", "/status"), {200});
                // Counted from the time it was due, not from now, so slow guests do not stretch
                // the interval: a request due at 10 s but sent at 13 s is followed by one due at
                // 20 s, not 23 s. The session report below keeps time the same way.
                nextStatus += std::chrono::seconds(10);
            }
            if (Clock::now() >= nextSession) {
                reportSession(kioskId);
                nextSession += std::chrono::seconds(3);
            }
            guest(kioskId, random);
            pause(std::chrono::milliseconds(std::uniform_int_distribution<int>(500, 2500)(random)));
        }
    }

    void reportSession(const std::string& kioskId) {
        mevo::KioskSessionReport report;
        report.kioskId = kioskId;
        report.screen = "gallery";
        report.items.push_back({"4x6 print", 2, 7.5});
        // Matches the single item, 2 prints at 7.5 each.
        report.total = 15;
        call("kiosksessions", requestText("POST", "/kiosksessions", report.toJson().dump()), {200});
        call("screenshot", requestText("POST", "/kiosksessions/screenshot?kioskId=" + kioskId, screenshot_, "image/jpeg"),
             {200});
    }

    // One guest's visit: search, look, maybe buy.
    void guest(const std::string& kioskId, std::mt19937& random) {
        // The upper bound is inclusive, hence the minus one; the list must not be empty, which the
        // minimum of one code and one photo ensures.
        const auto& code = codes_[std::uniform_int_distribution<std::size_t>(0, codes_.size() - 1)(random)];
        const auto found = call("search", requestText("GET", "/search?code=" + code), {200});
        if (!found) return;
        std::vector<std::pair<std::string, std::string>> images;  // id, relative path
        // A 200 whose body is not JSON or lacks a field throws here. It is counted as a failed
        // search, since an exception leaving the thread would end the whole driver.
        try {
            const auto reply = nlohmann::json::parse(found->body);
            for (const auto& image : reply.at("results")) {
                images.emplace_back(image.at("id").get<std::string>(), image.at("relativePath").get<std::string>());
            }
        } catch (const std::exception& error) {
            tally_.fail("search", std::string("unreadable reply: ") + error.what());
            return;
        }
        for (std::size_t i = 0; i < images.size() && i < 8; ++i) {
            call("thumbnail", requestText("GET", "/images/" + images[i].first + "/thumbnail"), {200, 304});
        }
        for (std::size_t i = 0; i < images.size() && i < 2; ++i) {
            call("preview", requestText("GET", "/images/" + images[i].first + "/preview"), {200, 304});
        }

        auto batch = nlohmann::json::array();
        // A random number after the kiosk's name makes a new session for each visit, and the five
        // events below share it.
        const std::string session = kioskId + "-" + std::to_string(random());
        for (const char* type : {"search", "image_view", "image_view", "add_to_cart", "checkout_start"}) {
            mevo::KioskEvent event;
            event.eventType = type;
            event.kioskId = kioskId;
            event.sessionId = session;
            event.code = code;
            batch.push_back(event.toJson());
        }
        call("events", requestText("POST", "/events", batch.dump()), {200});

        if (images.empty()) return;
        // One number decides the purchase: 0 to 14 sends a job, 15 to 19 an order and the rest
        // nothing, so about 15% and 5% of the visits that found images.
        const int dice = std::uniform_int_distribution<int>(0, 99)(random);
        if (dice < 15) {
            mevo::JobRequest job;
            job.code = code;
            job.currentImage = {images[0].first, images[0].second};
            job.allImages = {job.currentImage};
            job.templatePath = "Soak/4x6.xml";
            job.packageId = "P1";
            job.kioskId = kioskId;
            call("jobs", requestText("POST", "/jobs", job.toJson().dump()), {201});
        } else if (dice < 20) {
            mevo::OrderRequest order;
            order.code = code;
            order.kioskId = kioskId;
            for (std::size_t i = 0; i < images.size() && i < 3; ++i) {
                mevo::OrderItem item;
                item.packageId = "P1";
                item.imageId = images[i].first;
                item.templatePath = "Soak/4x6.xml";
                order.items.push_back(item);
            }
            call("orders", requestText("POST", "/orders", order.toJson().dump()), {201});
        }
    }

    // A reference, so the options must outlive the fleet; main keeps them until it returns.
    const Options& options_;
    const std::uint16_t port_;
    const std::vector<std::string> codes_;
    const std::string screenshot_;
    // Shared by the threads as their one stop signal; being constant, it needs no lock.
    const Clock::time_point end_;
    Tally tally_;
};

// Noise keeps the JPEG from shrinking the way a flat colour would. The second and third bands are
// flipped copies of the first, which gives three differing channels from one noise image, and the
// cast brings the values into 0 to 255.
std::string cameraLikeJpeg(int width, int height) {
    auto noise = vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("mean", 128.0)->set("sigma", 40.0));
    auto colour = noise.bandjoin({noise.flip(VIPS_DIRECTION_HORIZONTAL), noise.flip(VIPS_DIRECTION_VERTICAL)})
                      .cast(VIPS_FORMAT_UCHAR);
    void* data = nullptr;
    std::size_t size = 0;
    colour.write_to_buffer(".jpg", &data, &size, vips::VImage::option()->set("Q", 90));
    std::string bytes(static_cast<const char*>(data), size);
    // libvips allocates the buffer with GLib, so it is copied into the string first and then
    // released with g_free.
    g_free(data);
    return bytes;
}

}  // namespace

// Prepares the home, starts the server, waits until it answers, runs the load and then judges the
// samples. Exit code 2 means bad arguments or a failed setup step before the server was started; 1
// means the server did not answer or a check failed. The checks do not stop at the first failure,
// so one run can report several.
int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: kiosk_fleet --program PATH [--seconds N] [--kiosks N] [--photos N] [--codes N] "
                     "[--no-rss-check]\n";
        return 2;
    }
    if (VIPS_INIT(argv[0])) return 2;

    char pattern[] = "/tmp/mevo-fleet-XXXXXX";
    if (!::mkdtemp(pattern)) return 2;
    const fs::path home = pattern;
    const auto paths = mevo::AppPaths::underHome(home);
    const std::uint16_t port = mevo::bench::freeLoopbackPort();
    fs::create_directories(paths.configFolder());
    // The port reaches the server through this file, not the command line, so it has to be written
    // before the start.
    const nlohmann::json settings = {{"serverPort", port}, {"imageSearchScope", "all"}};
    if (mevo::writeFileAtomically(paths.settingsFile(), settings.dump(), 0600)) return 2;

    // The images: `photos` files spread over `codes` codes, in two dated folders.
    const std::string photo = cameraLikeJpeg(1800, 1200);
    std::vector<std::string> codes;
    for (int c = 0; c < options->codes; ++c) codes.push_back("SOAK" + std::to_string(1000 + c));
    // Deals the photos to the codes in turn: with the defaults, photo 401 gets code index 1, as
    // photo 1 did, so each code has 5. The same JPEG bytes go into each file, so the picture is
    // encoded once.
    for (int p = 0; p < options->photos; ++p) {
        const auto folder = paths.defaultImagesFolder() / (p % 2 ? "2026-12-15" : "2026-12-16");
        fs::create_directories(folder);
        std::ofstream(folder / (codes[p % codes.size()] + "_" + std::to_string(p) + ".jpg"), std::ios::binary) << photo;
    }
    // Jobs and orders name this template as Soak/4x6.xml, so the folder and file names must stay
    // in step with guest().
    const auto templates = paths.defaultBaseFolder() / "Templates" / "Soak";
    fs::create_directories(templates);
    std::ofstream(templates / "4x6.xml")
        << "<template><layout size=\"{1800, 1200}\"><layer zindex=\"1\" frame=\"{{0, 0}, {1800, 1200}}\"/></layout>"
           "</template>";
    const std::string screenshot = cameraLikeJpeg(480, 270);

    const auto output = home / "server-output.txt";
    const pid_t server = mevo::bench::startServer(options->program, home, output);

    int exitCode = 0;
    std::string ignored;
    bool serving = false;
    // A refused connection returns at once, so 1200 tries 50 ms apart give the server about a
    // minute to start. A well-formed reply with any status ends the wait.
    for (int i = 0; i < 1200 && !serving; ++i) {
        serving = exchange(port, requestText("GET", "/status"), std::chrono::seconds(5), ignored).has_value();
        if (!serving) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!serving) {
        std::cerr << "kiosk_fleet: the server did not start\n";
        exitCode = 1;
    } else {
        std::printf("kiosk_fleet: %d kiosks for %d s against %s (%d photos, %d codes)\n", options->kiosks,
                    options->seconds, options->program.c_str(), options->photos, options->codes);
        Fleet fleet(*options, port, codes, screenshot);
        // Filled by the sampler thread and read here after its join, so it needs no lock.
        std::vector<Footprint> curve;
        std::atomic<bool> sampling = true;
        std::thread sampler([&] {
            while (sampling) {
                curve.push_back(footprintOf(server));
                // The second is slept in 20 short steps so that the join does not have to wait a
                // full second once sampling is switched off.
                for (int i = 0; i < 20 && sampling; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        fleet.run();
        sampling = false;
        sampler.join();
        // The fleet's last connections take a moment to close on the server's side.
        const std::size_t warm = std::min<std::size_t>(60, curve.size() / 3);
        // Gives the descriptors up to about 5 s to fall back and keeps the lowest count seen, so
        // one connection closing late does not fail the run.
        long endFds = footprintOf(server).descriptors;
        for (int i = 0; i < 50 && !curve.empty() && endFds > curve[warm].descriptors + 16; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            endFds = std::min(endFds, footprintOf(server).descriptors);
        }

        fleet.tally().print();
        std::printf("%6s %10s %6s\n", "second", "RSS KiB", "fds");
        // Prints about 30 rows whatever the length: 600 samples give a step of 20. The minimum of
        // 1 keeps the loop moving when there are fewer than 30.
        for (std::size_t s = 0; s < curve.size(); s += std::max<std::size_t>(1, curve.size() / 30)) {
            std::printf("%6zu %10ld %6ld\n", s, curve[s].rssKiB, curve[s].descriptors);
        }
        if (fleet.tally().failureCount() > 0) exitCode = 1;
        // The base sample is number 60, or a third of the way in for runs under about three
        // minutes: 30 samples give index 10. Earlier growth counts as warming up and is ignored.
        if (!curve.empty()) {
            // After the first minute (or the first third of a shorter run) both should stay flat.
            const auto base = curve[warm];
            // The peak and the end have different limits. With 40 kiosks and a base of 50
            // descriptors, the peak may reach 50 + 80 + 16 = 146 while the load runs, but the end
            // count may be no more than 66.
            long peakRss = 0, peakFds = 0;
            for (std::size_t s = warm; s < curve.size(); ++s) {
                peakRss = std::max(peakRss, curve[s].rssKiB);
                peakFds = std::max(peakFds, curve[s].descriptors);
            }
            // Open connections come and go with the load: allow each kiosk its two sockets.
            if (peakFds > base.descriptors + 2L * options->kiosks + 16) {
                std::printf("descriptors grew from %ld to %ld\n", base.descriptors, peakFds);
                exitCode = 1;
            }
            // Once the load is gone, what is still open beyond the first minute's count leaked.
            std::printf("descriptors: %ld after the first minute, %ld at the end\n", base.descriptors, endFds);
            if (endFds > base.descriptors + 16) {
                std::printf("descriptors ended at %ld, more than 16 above %ld\n", endFds, base.descriptors);
                exitCode = 1;
            }
            // From a base of 100,000 KiB the run fails above 200,000, even if the memory falls
            // again later.
            if (options->rssCheck && peakRss > 2 * base.rssKiB) {
                std::printf("RSS grew from %ld KiB to %ld KiB\n", base.rssKiB, peakRss);
                exitCode = 1;
            }
        }
    }

    // Must come before the home is removed: the server still uses it, and its output file, printed
    // after a failure, lies inside.
    mevo::bench::stopServer(server, output, exitCode != 0);
    std::error_code error;
    fs::remove_all(home, error);
    std::printf("kiosk_fleet: %s\n", exitCode == 0 ? "passed" : "FAILED");
    return exitCode;
}
