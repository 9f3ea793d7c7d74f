// RemotePrintCode::redact, which every remote-print log line passes through: a 200-byte line
// and 64 KiB of text, with a station code configured, a location code, and none.
#include <benchmark/benchmark.h>

#include <string>

#include "models/RemotePrintCode.h"

namespace {

constexpr const char* kStationCode = "QK0123456789ABCDEFGHJKMNPQ";

std::string textOf(std::size_t size) {
    const std::string line =
        "REMOTE PRINT: job 90017 \u2014 Pickup + Ship to home \u2014 Harbour \u00B7 Pier 3; sent locationcode=QK0123456789ABCDEFGHJKMNPQ&rndm=123456 ";
    std::string text;
    while (text.size() < size) text += line;
    text.resize(size);
    return text;
}

void redact(benchmark::State& state, std::size_t size, const char* code) {
    const std::string text = textOf(size);
    for (auto _ : state) {
        auto out = mevo::RemotePrintCode::redact(text, code);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK_CAPTURE(redact, line_station_code, 200, kStationCode);
BENCHMARK_CAPTURE(redact, line_location_code, 200, "Venue One");
BENCHMARK_CAPTURE(redact, line_no_code, 200, "");
BENCHMARK_CAPTURE(redact, text64k_station_code, 64 * 1024, kStationCode);
BENCHMARK_CAPTURE(redact, text64k_location_code, 64 * 1024, "Venue One");
BENCHMARK_CAPTURE(redact, text64k_no_code, 64 * 1024, "");

BENCHMARK_MAIN();
