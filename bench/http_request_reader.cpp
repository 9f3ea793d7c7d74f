// A 60 KiB header block arriving in 1 KiB reads: the incremental reader against parsing the
// whole buffer again after every read.
#include <benchmark/benchmark.h>

#include <string>

#include "server/http/HTTPRequest.h"
#include "server/http/RequestReader.h"

namespace {

// The size is checked before each line is added, so the block ends just past 61,440 bytes: 531
// filler lines and 61,541 bytes in all. The closing blank line therefore arrives only in the last
// of 61 reads, which carries 101 bytes.
std::string bigRequest() {
    std::string request = "POST /jobs HTTP/1.1\r\nHost: kiosk\r\n";
    for (int i = 0; request.size() < 60 * 1024; ++i) {
        request += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'a') + "\r\n";
    }
    return request + "Content-Length: 0\r\n\r\n";
}

constexpr std::size_t kChunk = 1024;

void incrementalReader(benchmark::State& state) {
    const auto request = bigRequest();
    for (auto _ : state) {
        mevo::http::RequestReader reader({});
        for (std::size_t at = 0; at < request.size(); at += kChunk) {
            // substr cuts the last piece to what is left. The views point into `request`, which
            // outlives the reader.
            reader.feed(std::string_view(request).substr(at, kChunk));
        }
        if (reader.status() != mevo::http::RequestReader::Status::complete) state.SkipWithError("not complete");
        benchmark::DoNotOptimize(reader.request().headers.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * request.size()));
}
BENCHMARK(incrementalReader);

void wholeBufferReparse(benchmark::State& state) {
    const auto request = bigRequest();
    for (auto _ : state) {
        std::string buffer;
        std::optional<mevo::http::HTTPRequest> parsed;
        // Stops at the first successful parse. The buffer grows by one read each time, so the 61
        // calls are handed about 1,890 KiB in total for a 60 KiB request.
        for (std::size_t at = 0; at < request.size() && !parsed; at += kChunk) {
            buffer.append(request, at, kChunk);
            parsed = mevo::http::HTTPRequest::parse(buffer);
        }
        if (!parsed) state.SkipWithError("not complete");
        benchmark::DoNotOptimize(parsed);
    }
    // Counts the request once per iteration, as the incremental benchmark does, so the two byte
    // rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * request.size()));
}
BENCHMARK(wholeBufferReparse);

}  // namespace

BENCHMARK_MAIN();
