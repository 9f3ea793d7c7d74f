// 20 kiosks post events through the real server while the photo-finding service accepts
// connections and never answers: replies/s and p99 of POST /events, the process's resident
// memory after the run, and the forwards dropped by the bounded queue. A dead service must
// cost neither reply time nor unbounded memory.
//
// Everything lives in a temp home removed at exit; figures go to standard error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "LoopbackExchange.h"
#include "SilentService.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundExecutor.h"
#include "platform/MainLoop.h"
#include "platform/http/HttpClient.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/cloud/PhotoFindingForwarder.h"
#include "services/credentials/CredentialSet.h"
#include "services/database/DatabaseService.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"

namespace {

using namespace mevo;
using namespace mevo::http;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first number is the full run and the second the reduced one: 20 kiosks of 100 requests give
// 2,000 replies per iteration.
const int kKiosks = mevo::bench::sized(20, 2);
const int kRequestsPerKiosk = mevo::bench::sized(100, 2);

// The folder is made on the first call, and every later call returns the same path. mkdtemp
// overwrites the six X characters in place, so the pattern has to be a writable string.
fs::path benchHome() {
    static const fs::path home = [] {
        std::string pattern = (fs::temp_directory_path() / "mevo-bench-forward-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
        return fs::path(pattern);
    }();
    return home;
}

// Reads the kernel's own figure for this process. The offset 6 skips "VmRSS:", and atoll then
// passes over the padding and stops at the unit, so "VmRSS:   20480 kB" gives 20480. Without such
// a line the result is 0.
std::int64_t residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    return 0;
}

void BM_TwentyKiosksPostEventsToADeadService(benchmark::State& state) {
    // Declared first, so it is destroyed last and its port stays held until the client and
    // forwarder below are gone.
    bench::SilentService photoFinding;
    const auto paths = AppPaths::underHome(benchHome() / "server");
    MainLoop loop;
    // run() occupies its thread until stop(), so it gets one of its own while this thread drives
    // the benchmark.
    std::thread loopThread([&] { loop.run(); });
    HttpClientOptions clientOptions;
    clientOptions.loopbackOnly = true;
    auto client = std::make_shared<HttpClient>(clientOptions);
    routes::RouteContext context;
    context.database = std::make_shared<DatabaseService>(paths);
    // The secret store comes before the settings, because AppSettings::open is handed it.
    context.secrets = SecretStore::inFile(benchHome() / "secrets.json");
    context.settings = AppSettings::open(paths, systemClock(), context.secrets);
    context.secrets->keychainSave(kKioskEmitSecretAccount, "bench-secret");
    context.settings->store().set(settings_catalogue::photoFindingBaseURL.key,
                                  "http://127.0.0.1:" + std::to_string(photoFinding.port()));
    CredentialSet set;
    set.name = "Venue";
    set.rk7Account = "ACCT";
    set.rk7Location = "12";
    // The setting holds JSON text, so the single set is wrapped in an array and dumped to a
    // string.
    context.settings->store().set(settings_catalogue::credentialSets.key, nlohmann::json::array({toJson(set)}).dump());
    context.mainLoop = &loop;
    context.background = std::make_shared<BackgroundExecutor>(1);
    context.photoFinding = std::make_shared<PhotoFindingForwarder>(context.settings, client, systemClock());
    auto server = std::make_unique<HTTPServer>();
    routes::registerRoutes(server->router(), context);
    // Zero means "not listening yet". Port 0 below lets the system pick a free port, and the real
    // number arrives only through the ready event, possibly on another thread, hence the atomic.
    std::atomic<std::uint16_t> ready = 0;
    HTTPServerEvents events;
    events.ready = [&ready](std::uint16_t port) { ready = port; };
    server->setEvents(std::move(events));
    server->start(0);
    // Polls for at most 2,000 x 5 ms, about 10 seconds.
    for (int i = 0; i < 2000 && ready == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ready == 0) throw std::runtime_error("server did not start");
    const std::uint16_t port = ready;

    // Taken once the server is up, so the growth reported below leaves out the cost of starting
    // it.
    const std::int64_t rssBefore = residentKiB();
    std::vector<double> latencies;
    std::mutex latencyMutex;
    std::int64_t replies = 0;
    for (auto _ : state) {
        std::vector<std::thread> kiosks;
        for (int kiosk = 0; kiosk < kKiosks; ++kiosk) {
            // The kiosk number is captured by value because the loop variable changes while the
            // threads run. The rest is by reference, which holds because all threads are joined
            // within the iteration.
            kiosks.emplace_back([&, kiosk] {
                std::vector<double> mine;
                const std::string body = R"({"eventType":"search","kioskId":"K)" + std::to_string(kiosk) +
                                         R"(","code":"AB12"})";
                // Built once per kiosk, outside the timed part. Content-Length is taken from the
                // body, whose size varies with the digits of the kiosk number.
                const std::string request = "POST /events HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n\r\n" + body;
                for (int r = 0; r < kRequestsPerKiosk; ++r) {
                    const auto start = Clock::now();
                    if (bench::loopbackExchange(port, request) != 200) throw std::runtime_error("POST /events failed");
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                }
                // Each kiosk merges its own list once, after its last request, so waiting for this
                // lock never enters a measured latency.
                const std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        for (auto& kiosk : kiosks) kiosk.join();
        replies += static_cast<std::int64_t>(kKiosks) * kRequestsPerKiosk;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["replies/s"] = benchmark::Counter(static_cast<double>(replies), benchmark::Counter::kIsRate);
    // Three full iterations give 6,000 latencies, so p99 is the sorted entry at index 5,940.
    state.counters["p99_ms"] = latencies.empty() ? 0 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    // Signed, since resident memory can also shrink during the run.
    state.counters["rss_growth_KiB"] = static_cast<double>(residentKiB() - rssBefore);
    state.counters["dropped"] = static_cast<double>(context.photoFinding->droppedForwards());

    client->shutdown();
    // The server goes before the forwarder and executor its routes were registered with. The loop
    // stops last, and its thread must be joined before `loop` and the thread object leave scope.
    server.reset();
    context.photoFinding->stop();
    context.background->stop();
    loop.stop();
    loopThread.join();
}
// Wall time, because this thread mostly waits in join and its CPU time would say little.
BENCHMARK(BM_TwentyKiosksPostEventsToADeadService)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // Runs after all benchmarks have released their files. The error_code form keeps a failed
    // removal from throwing.
    fs::remove_all(benchHome(), ignored);
    return 0;
}
