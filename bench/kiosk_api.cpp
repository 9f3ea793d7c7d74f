// The kiosk analytics routes through the real server on loopback, with a real kiosk.db:
//   - 20 kiosks at once posting events, in batches of 50 and one at a time: events/s and the
//     95th-percentile request latency;
//   - the dashboard's three summary routes (sales, revenue, sessions) over 200,000 events
//     of the day, with the day's jobs, orders and sessions.
//
// Everything lives in a temp MEVO_HOME removed at exit. The server's request log lines go to
// standard output, which is silenced; the figures go to standard error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchSize.h"
#include "models/KioskEvent.h"
#include "models/OrderRecords.h"
#include "LoopbackExchange.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundExecutor.h"
#include "platform/MainLoop.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/database/DatabaseService.h"
#include "state/AppSettings.h"

namespace {

using namespace mevo;
using namespace mevo::http;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Two loads share one setup: an ApiServer runs the route table over a database folder of its own,
// and plain HTTP text is sent to it through loopbackExchange. The posting benchmarks each build a
// fresh server and start one thread per kiosk in every iteration. The summary benchmarks share a
// single seeded server, built on first use and kept until the process exits. main sets MEVO_HOME
// and redirects standard output before any benchmark runs, then removes the temp folder that holds
// all the databases.
const int kKiosks = mevo::bench::sized(20, 2);
constexpr int kBatchSize = 50;
const int kStoredEvents = mevo::bench::sized(200'000, 400);

// The static initializer runs once, so every caller gets the same folder for the whole process.
// mkdtemp overwrites the trailing X characters in place, which is why the pattern is a mutable
// string.
fs::path benchHome() {
    static const fs::path home = [] {
        std::string pattern = (fs::temp_directory_path() / "mevo-bench-api-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
        return fs::path(pattern);
    }();
    return home;
}


// Content-Length is the body's size in bytes, and the blank line before the body ends the headers.
std::string postRequest(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string getRequest(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// The type cycles with n: a batch of 50 holds the first two types nine times and the other four
// eight times, while a post of a single event has n = 0 and is always a search. Kiosk 3 with
// session 2007 gives session id S3-2007 and code C7, since codes repeat every 500 sessions.
nlohmann::json event(int kiosk, int session, int n) {
    static const char* const types[] = {"search", "image_view", "add_to_cart", "button_tap", "screen_exit", "checkout_start"};
    KioskEvent e;
    e.eventType = types[n % 6];
    e.kioskId = "K" + std::to_string(kiosk);
    e.sessionId = "S" + std::to_string(kiosk) + "-" + std::to_string(session);
    e.code = "C" + std::to_string(session % 500);
    e.detail = "gallery:Next";
    e.value = 1200;
    e.tapX = 0.5;
    e.tapY = 0.25;
    return e.toJson();
}

// The real route table over a database of its own, on a loopback ephemeral port.
class ApiServer {
public:
    // The loop thread starts before the body runs, so loop_ must stay declared ahead of
    // loopThread_: members are built in declaration order, and run() needs a finished loop.
    explicit ApiServer(const std::string& name) : loopThread_([this] { loop_.run(); }) {
        const auto paths = AppPaths::underHome(benchHome() / name);
        context_.database = std::make_shared<DatabaseService>(paths);
        context_.settings = AppSettings::open(paths, systemClock());
        context_.mainLoop = &loop_;
        context_.background = std::make_shared<BackgroundExecutor>(1);
        server_ = std::make_unique<HTTPServer>();
        routes::registerRoutes(server_->router(), context_);
        // Zero doubles as "not ready yet". The handler is installed before start, and the port it
        // reports is the real one, because start(0) leaves the choice to the system.
        std::atomic<std::uint16_t> ready = 0;
        HTTPServerEvents events;
        events.ready = [&ready](std::uint16_t port) { ready = port; };
        server_->setEvents(std::move(events));
        server_->start(0);
        // Polls every 5 ms for up to 2000 rounds, so startup gets about 10 seconds before the
        // constructor throws.
        for (int i = 0; i < 2000 && ready == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ready == 0) throw std::runtime_error("server did not start");
        port_ = ready;
    }
    // The order matters: the server goes first, while the database, background executor and loop
    // its routes use still exist. The loop must be told to stop before the join, or the join would
    // wait forever on run().
    ~ApiServer() {
        server_.reset();
        context_.background->stop();
        loop_.stop();
        loopThread_.join();
    }
    std::uint16_t port() const { return port_; }
    DatabaseService& database() { return *context_.database; }

private:
    MainLoop loop_;
    std::thread loopThread_;
    routes::RouteContext context_;
    std::unique_ptr<HTTPServer> server_;
    std::uint16_t port_ = 0;
};

// Sorts the caller's vector in place and returns 0 for an empty one. With 1000 latencies it picks
// index 950 of the sorted values.
double percentile95(std::vector<double>& values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

// Each iteration: every kiosk posts `requests` bodies of `eventsPerRequest` events at once.
void postEventsFromKiosks(benchmark::State& state, int eventsPerRequest, int requests) {
    // Each mode gets its own folder name, so the single-event run does not write into the database
    // the batches filled.
    ApiServer server(eventsPerRequest == 1 ? "single" : "batches");
    std::vector<double> latencies;
    std::mutex latencyMutex;
    std::int64_t events = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::vector<std::thread> kiosks;
        for (int kiosk = 0; kiosk < kKiosks; ++kiosk) {
            kiosks.emplace_back([&, kiosk] {
                // Each thread collects its latencies privately and takes the mutex once at the
                // end, so kiosks do not wait on each other between requests.
                std::vector<double> mine;
                for (int r = 0; r < requests; ++r) {
                    nlohmann::json body = nlohmann::json::array();
                    // The round is folded into the session number so that iterations do not reuse
                    // sessions: round 2, request 7 gives 2007. This holds while requests stays at
                    // 1000 or below.
                    for (int n = 0; n < eventsPerRequest; ++n) body.push_back(event(kiosk, round * 1000 + r, n));
                    // A single event is sent as a bare JSON object, not as an array of one.
                    const auto text = eventsPerRequest == 1 ? body[0].dump() : body.dump();
                    // The clock starts after the JSON is serialized, so a latency covers
                    // assembling the request text and the exchange, but not building the events.
                    const auto start = Clock::now();
                    if (bench::loopbackExchange(server.port(), postRequest("/events", text)) != 200) throw std::runtime_error("POST /events failed");
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                }
                std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        for (auto& kiosk : kiosks) kiosk.join();
        // Counted after the joins on the benchmark's own thread, so it needs no lock. With 20
        // kiosks, 10 requests of 50 events add 10,000 per iteration.
        events += static_cast<std::int64_t>(kKiosks) * requests * eventsPerRequest;
    }
    // kIsRate divides the total by the measured time, which is wall time because the benchmarks
    // are registered with UseRealTime.
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    state.counters["p95_ms"] = percentile95(latencies);
}

void BM_TwentyKiosksPostBatches(benchmark::State& state) { postEventsFromKiosks(state, kBatchSize, 10); }
void BM_TwentyKiosksPostSingleEvents(benchmark::State& state) { postEventsFromKiosks(state, 1, 50); }
BENCHMARK(BM_TwentyKiosksPostBatches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TwentyKiosksPostSingleEvents)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A busy day: the events, plus the jobs, orders and sessions the summary cards count.
void seedDay(DatabaseService& db) {
    std::vector<KioskEvent> batch;
    for (int n = 0; n < kStoredEvents; ++n) {
        batch.push_back(KioskEvent::fromJson(event(n % kKiosks, n / 40, n)));
        if (batch.size() == 1000) {
            db.recordEvents(batch);
            batch.clear();
        }
    }
    // One session per 40 stored events, so 200,000 events give 5,000 sessions.
    for (int session = 0; session < kStoredEvents / 40; ++session) {
        const auto id = "S" + std::to_string(session);
        db.startSession(id, "K" + std::to_string(session % kKiosks), "C" + std::to_string(session % 500));
        // Every third session ends as purchased with an amount of 24.5; the others end as browsing
        // with no amount.
        db.endSession(id, session % 3 == 0 ? "purchased" : "browsing", session % 3 == 0 ? std::optional(24.5) : std::nullopt);
    }
    for (int job = 0, jobs = mevo::bench::sized(2000, 20); job < jobs; ++job) {
        const auto code = "C" + std::to_string(job % 500);
        const auto kiosk = "K" + std::to_string(job % kKiosks);
        db.recordLocalJob("J" + std::to_string(job), code, kiosk, "P" + std::to_string(job % 12), "PLU" + std::to_string(job % 12),
                          "t.psd", "a.jpg");
        // Only even-numbered jobs get an order, so 2000 jobs yield 1000 orders, each sharing its
        // job's code and kiosk.
        if (job % 2 == 0) db.recordOrder("O" + std::to_string(job), code, kiosk, "local", 1, OrderInfo{20, 1, 1.5, 20.5, std::nullopt, "card"});
    }
}

// A busy day, built once: the events, plus the jobs, orders and sessions the cards count.
ApiServer& dayServer() {
    static ApiServer server("day");
    // The comma expression lets a static initializer run the seeding exactly once, after the
    // server above it exists.
    static const bool seeded = (seedDay(server.database()), true);
    (void)seeded;
    return server;
}

void summaryRoute(benchmark::State& state, const char* path) {
    // Fetched before the timed loop, so the first route's benchmark does not count the seeding.
    auto& server = dayServer();
    for (auto _ : state) {
        if (bench::loopbackExchange(server.port(), getRequest(path)) != 200) state.SkipWithError("route failed");
    }
}

void BM_DashboardSales(benchmark::State& state) { summaryRoute(state, "/analytics/sales"); }
void BM_DashboardRevenue(benchmark::State& state) { summaryRoute(state, "/analytics/revenue"); }
void BM_DashboardSessions(benchmark::State& state) { summaryRoute(state, "/analytics/sessions"); }
BENCHMARK(BM_DashboardSales)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DashboardRevenue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DashboardSessions)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Log files under the temp home; the request lines on standard output go nowhere.
    ::setenv("MEVO_HOME", (benchHome() / "home").c_str(), 1);
    // Flushed first so text already buffered reaches the original standard output instead of
    // /dev/null.
    std::fflush(stdout);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);

    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    // The reporter must be pointed at standard error, since standard output now leads to
    // /dev/null.
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The error_code overload keeps a failed cleanup from throwing, so it does not change the exit
    // status.
    std::error_code ignored;
    fs::remove_all(benchHome(), ignored);
    return 0;
}
