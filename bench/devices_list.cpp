// The devices list as the UI thread works it out on each change of the kiosk sessions: with
// every kiosk reporting each second that is once a second per kiosk report burst. The fullest
// case the core keeps: 500 sessions (the state keeps at most 1,000), 1,000 seen marks (the
// most the settings keep) and some kiosks with overrides of their own.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSize.h"
#include "state/DeviceList.h"

namespace {

using namespace mevo;
using std::chrono::seconds;

struct Fleet {
    std::map<std::string, KioskSession> sessions;
    std::map<std::string, double> seen;
    std::map<std::string, KioskSettings> overrides;
    Clock::TimePoint now{seconds(1'800'000'000)};
};

Fleet fleet(int sessions, int seen) {
    Fleet out;
    const double nowSeconds = secondsSinceReferenceDate(out.now);
    for (int i = 0; i < sessions; ++i) {
        const std::string id = "Kiosk-" + std::to_string(i);
        KioskSession session;
        session.kioskId = id;
        session.updatedAt = out.now - seconds(i % 4 == 0 ? 600 : i % 60);  // a quarter gone quiet
        out.sessions.emplace(id, session);
    }
    // Overlapping the sessions and beyond them, spread over four days (some expired).
    for (int i = 0; i < seen; ++i) out.seen.emplace("Kiosk-" + std::to_string(i), nowSeconds - (i * 347 % 345'600));
    for (int i = 0; i < sessions; i += 10) {
        out.overrides["Kiosk-" + std::to_string(i)] = {{"idleTimeoutSeconds", "90"}, {"allowRotate", "false"}};
    }
    return out;
}

void BM_DeviceRows(benchmark::State& state) {
    const Fleet f = fleet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const DeviceListInput input{f.sessions, f.seen, f.overrides, f.now};
    std::size_t rows = 0;
    for (auto _ : state) {
        auto list = deviceRows(input);
        rows = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

const int kSessions = bench::sized(500, 5);
const int kSeen = bench::sized(1000, 10);
BENCHMARK(BM_DeviceRows)->Args({kSessions, kSeen})->Args({bench::sized(50, 2), bench::sized(100, 4)})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
