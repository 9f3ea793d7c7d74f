// How long staff's Stop and a folder change hold the main loop, and how long the whole program
// takes to exit on SIGTERM, while the outside services hang: loopback fakes that accept and
// never answer. Each figure is the worst of its iterations (manual time is each one's own).
//
//   stop_server        stopServer on the main loop while a poll's image download and a
//                      triggered poll wait on a pickup service that never sends the image
//   reinitialize       reinitializeServices on the main loop while an order sheet waits on a
//                      print system that never answers
//   sigterm_exit       `mevo --headless` from SIGTERM to its exit, with a contact pass, 200
//                      forwards, a grant send and a triggered poll all waiting on silent services
//
// `--program <path>` names the program for the last (default: the `mevo` beside this build).
// MEVO_BENCH_SMOKE=1 runs each case once.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchScratch.h"
#include "BenchSize.h"
#include "LoopbackExchange.h"
#include "SilentService.h"
#include "fleet/ServerProcess.h"
#include "app/AppController.h"
#include "app/Runtime.h"
#include "models/JobRecords.h"
#include "models/RemotePrintJob.h"
#include "platform/AtomicFile.h"
#include "services/credentials/CredentialSet.h"
#include "services/database/DatabaseService.h"
#include "services/ordersheets/OrderSheetService.h"
#include "state/SettingsCatalogue.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace catalogue = settings_catalogue;

constexpr const char* kStationCode = "QK0123456789ABCDEFGHJKMNPQ";

std::string programPath;

// Bounded: whatever is waited for has a minute.
void waitUntil(const std::function<bool()>& condition, const char* what) {
    for (int i = 0; i < 6000; ++i) {
        if (condition()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error(std::string("gave up waiting for ") + what);
}

std::string orderDocument(const std::string& imageUrl) {
    return "<order id=\"ORD-1\"><deliverymethod>ship</deliverymethod><items><item><printid>P1</printid>"
           "<code>AB12</code><plucode>4x6</plucode><printhirescdn>" +
           imageUrl + "</printhirescdn></item></items></order>";
}

void writeSettings(const AppPaths& paths, const nlohmann::json& settings) {
    fs::create_directories(paths.settingsFile().parent_path());
    if (writeFileAtomically(paths.settingsFile(), settings.dump(), 0600)) throw std::runtime_error("settings");
}

// Settings that keep every outside call on loopback, pointed at `silent`.
nlohmann::json loopbackSettings(const bench::SilentService& silent, std::uint16_t port) {
    return {{"serverPort", port},
            {"heartbeatEndpointURL", silent.url("/api/heartbeat")},
            {"internetProbeURL", silent.url("/probe")},
            {catalogue::galleryUploadBaseURL.key, silent.url()},
            {catalogue::gallerySecureBaseURL.key, silent.url()},
            {catalogue::photoFindingBaseURL.key, silent.url()},
            {catalogue::registrationMevoURL.key, silent.url()}};
}

// Remote printing on, polling `pickup` with a station code.
void pollPickup(nlohmann::json& settings, const bench::SilentService& pickup) {
    settings["remotePrintEnabled"] = true;
    settings["remotePrintBaseURL"] = pickup.url("/prints");
    settings["remotePrintLocationCode"] = kStationCode;
}

// The controller on its main loop in a thread, under a scratch home.
class RunningProgram {
public:
    explicit RunningProgram(const AppPaths& paths) : runtime_(paths) {
        runtime_.create();
        runtime_.controller().setInhibitorFactory({});
        thread_ = std::thread([this] { runtime_.run(); });
    }
    ~RunningProgram() {
        runtime_.stop();
        thread_.join();
    }
    // How long `step` holds the main loop.
    double millisecondsOnLoop(const std::function<void(AppController&)>& step) {
        return runtime_.call([&] {
            const auto start = Clock::now();
            step(runtime_.controller());
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        });
    }
    Runtime& runtime() { return runtime_; }

private:
    Runtime runtime_;
    std::thread thread_;
};

void report(benchmark::State& state, double worst) { state.counters["worst_ms"] = worst; }

void BM_StopServerWhileThePickupServiceHangs(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        bench::ScratchFolder home("mevo-bench-stop");
        bench::SilentService silent;
        bench::SilentService pickup(orderDocument(silent.url("/hang.jpg")));
        const auto paths = AppPaths::underHome(home.root);
        const auto port = bench::freeLoopbackPort();
        auto settings = loopbackSettings(silent, port);
        pollPickup(settings, pickup);
        writeSettings(paths, settings);
        double held = 0;
        {
            RunningProgram program(paths);
            // The loop's poll is in its download; a triggered one waits behind it.
            waitUntil([&] { return silent.accepted() >= 1; }, "the image download");
            const int kiosk = bench::connectToLoopback(port);
            bench::sendAll(kiosk, "POST /remoteprints/trigger HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            held = program.millisecondsOnLoop([](AppController& controller) { controller.stopServer(); });
            ::close(kiosk);
        }
        state.SetIterationTime(held / 1000);
        worst = std::max(worst, held);
    }
    report(state, worst);
}

void BM_ReinitializeWhileThePrintSystemHangs(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        bench::ScratchFolder home("mevo-bench-reinit");
        bench::SilentService silent;
        auto cups = std::make_unique<bench::SilentService>();
        ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(cups->port())).c_str(), 1);
        const auto paths = AppPaths::underHome(home.root);
        auto settings = loopbackSettings(silent, bench::freeLoopbackPort());
        settings["orderSheetEnabled"] = true;
        settings["orderSheetOutput"] = "cups";
        writeSettings(paths, settings);
        double held = 0;
        {
            RunningProgram program(paths);
            const auto services = program.runtime().call([&] { return program.runtime().services(); });
            RemotePrintJob order;
            order.orderId = "ORD-9";
            RemotePrintItem print;
            print.printId = "P1";
            print.code = "AB12";
            print.pluCode = "4x6";
            services.database->recordRemoteJob(order, print, "01-01-2026/AB12_0001.jpg");
            auto sheet = services.orderSheets->createOrderSheet("ORD-9");
            waitUntil([&] { return cups->accepted() >= 1; }, "the print system");
            held = program.millisecondsOnLoop([](AppController& controller) { controller.reinitializeServices(); });
            cups.reset();  // the hang ends, so the old sheet ends and the program can go
            sheet.wait();
        }
        ::unsetenv("CUPS_SERVER");
        state.SetIterationTime(held / 1000);
        worst = std::max(worst, held);
    }
    report(state, worst);
}

int post(std::uint16_t port, const std::string& target, const std::string& body) {
    return bench::loopbackExchange(port, "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                             std::to_string(body.size()) + "\r\n\r\n" + body);
}

void BM_SigtermExitWhileEveryServiceHangs(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        bench::ScratchFolder home("mevo-bench-exit");
        bench::SilentService silent;
        bench::SilentService pickup(orderDocument(silent.url("/hang.jpg")));
        const auto paths = AppPaths::underHome(home.root);
        const auto port = bench::freeLoopbackPort();
        auto settings = loopbackSettings(silent, port);
        CredentialSet set;
        set.name = "Venue";
        set.rk7Account = "acct1";
        set.rk7Location = "LOC-0042";
        settings[catalogue::credentialSets.key] = nlohmann::json::array({toJson(set)}).dump();
        pollPickup(settings, pickup);
        settings["galleryKeyPassword"] = "0a1b2c3d";
        settings["kioskEmitSecret"] = "emit-secret";
        writeSettings(paths, settings);
        const auto output = home.root / "output.txt";
        const pid_t pid = bench::startServer(programPath, home.root, output);
        waitUntil([&] { return readFile(output).value_or("").find("SERVER listener ready on port") != std::string::npos; },
                  "the program's listener");
        // A grant: an online package sold, sent after its fold window.
        post(port, "/themes/publish?name=Venue&activate=true",
             R"({"welcomeTitle":"Hi","primary":"#1","secondary":"#2","accent":"#3","background":"#4",)"
             R"("textOnPrimary":"#5","textOnBackground":"#6","welcomeSubtitle":"Tap",)"
             R"("packageEntitlements":{"ONL":2},"onlinePackagePlus":["ONL"]})");
        JobRequest job;
        job.code = "AB12";
        job.currentImage = {"img-AB12", "AB12_0001.jpg"};
        job.allImages = {job.currentImage};
        job.templatePath = "4x6.xml";
        job.packageId = "ONL";
        job.kioskId = "K1";
        post(port, "/jobs", job.toJson().dump());
        post(port, "/contacts", R"({"code":"AB12","email":"guest@example.com"})");
        for (int i = 0; i < 200; ++i) post(port, "/events", R"({"eventType":"search","kioskId":"K1","code":"AB12"})");
        const int kiosk = bench::connectToLoopback(port);
        bench::sendAll(kiosk, "POST /remoteprints/trigger HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
        // The heartbeat, the contact, four forwards, the image and the grant, each held.
        waitUntil([&] { return silent.accepted() >= 8; }, "the outside calls");
        const auto start = Clock::now();
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ::close(kiosk);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the program did not exit 0");
        state.SetIterationTime(took / 1000);
        worst = std::max(worst, took);
    }
    report(state, worst);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    programPath = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "mevo").string();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--program") programPath = argv[i + 1];
    }
    const int runs = bench::smoke() ? 1 : 5;
    benchmark::RegisterBenchmark("stop_server", BM_StopServerWhileThePickupServiceHangs)
        ->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("reinitialize", BM_ReinitializeWhileThePrintSystemHangs)
        ->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sigterm_exit", BM_SigtermExitWhileEveryServiceHangs)
        ->Iterations(bench::smoke() ? 1 : 3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
