// A venue's day of registrations: 5,000 records, a tenth of them today's. A kiosk asks for the
// list on each keystroke of the guest's search, and every ask decodes, filters and sorts the
// server's whole reply.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "models/RegistrationServerRecords.h"
#include "services/registration/RegistrationList.h"

namespace {

using namespace mevo;

// Fixed rather than read from the clock, so the same records count as today's on every run; it
// must match the date part of the "today" timestamps in serverReply.
constexpr const char* kToday = "2026-03-05";
// serverReply indexes this with i % 10 and kStatuses with i % 5, so shortening either array means
// changing its modulus too.
const char* const kFirstNames[] = {"Ada", "bob", "Chloé", "dev", "Émile", "Farah", "gus", "Hana", "Ines", "jon"};
const char* const kStatuses[] = {"previewing", "photographed", "checkout", "complete", "registered"};

std::string serverReply(int count) {
    auto list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const bool today = i % 10 == 0;
        // The last name's multiplier shares no factor with 5000, so 5,000 records get distinct
        // numbers in scattered order: i = 1 gives Guest2919, i = 2 gives Guest838.
        list.push_back({{"id", i},
                        {"first_name", kFirstNames[i % 10]},
                        {"last_name", "Guest" + std::to_string(i * 7919 % 5000)},
                        {"email", "guest" + std::to_string(i) + "@example.com"},
                        {"phone", "(555) " + std::to_string(100 + i % 900) + "-" + std::to_string(1000 + i % 9000)},
                        {"code", "PX" + std::to_string(10000 + i)},
                        {"status", kStatuses[i % 5]},
                        {"reservation_time", today ? "2026-03-05T18:30:00" : "2026-02-11T18:30:00"},
                        {"created_at", "2026-02-01T08:00:00"},
                        {"updated_at", today ? "2026-03-05T09:00:00" : "2026-02-11T09:00:00"},
                        {"notes", "Booked online for a party of four"}});
    }
    return list.dump();
}

void listFor(benchmark::State& state, const char* query) {
    // Built once before the loop, so generating the JSON is not timed.
    const auto body = serverReply(5000);
    for (auto _ : state) {
        const auto records = readRegistrationList(body);
        auto list = registrations::listFor(*records, registrations::ListQuery(query), kToday);
        // Keeps the compiler from discarding a list that nothing else reads.
        benchmark::DoNotOptimize(list);
    }
    // Throughput counts the JSON text taken in, whatever the length of the resulting list.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_RegistrationListWithoutQuery(benchmark::State& state) { listFor(state, ""); }
void BM_RegistrationListByName(benchmark::State& state) { listFor(state, "an"); }
// Record 2012, for one, has the phone "(555) 312-3012", which contains this query across the dash.
void BM_RegistrationListByPhoneDigits(benchmark::State& state) { listFor(state, "12-3"); }

}  // namespace

BENCHMARK(BM_RegistrationListWithoutQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistrationListByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistrationListByPhoneDigits)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
