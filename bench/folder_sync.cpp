// Folder sync passes beside the tools they are measured against: an up-to-date pass over
// 100,000 small files against `find` listing both trees, and a first pass of 2,000 files of
// 1 MB against `cp -r`. The pass flushes every copy (cp does not). The resident-memory peak
// of the process is printed after each pass ("peak_rss_MiB").
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "BenchSize.h"
#include "BenchScratch.h"
#include "services/housekeeping/FolderSyncService.h"

namespace {

namespace fs = std::filesystem;
using namespace mevo;

const int kSmallFiles = mevo::bench::sized(100000, 100);
const int kLargeFiles = mevo::bench::sized(2000, 4);
constexpr std::size_t kLargeBytes = 1 << 20;

bench::ScratchFolder& scratch() {
    static bench::ScratchFolder instance("mevo-bench-sync");
    return instance;
}

// 100,000 photos in 100 dated folders, and an up-to-date copy of them.
const fs::path& smallTree() {
    static const fs::path source = [] {
        const fs::path folder = scratch().root / "small-source";
        for (int i = 0; i < kSmallFiles; ++i) {
            const fs::path day = folder / ("2024-06-" + std::to_string(100 + i % 100));
            if (i < 100) fs::create_directories(day);
            std::ofstream(day / ("ABC" + std::to_string(i) + "_0001.jpg")) << "photo " << i;
        }
        // Files younger than the settle time are left for a later pass.
        std::this_thread::sleep_for(FolderSyncService::kSettle + std::chrono::milliseconds(100));
        return folder;
    }();
    return source;
}

const fs::path& largeTree() {
    static const fs::path source = [] {
        const fs::path folder = scratch().root / "large-source";
        fs::create_directories(folder / "2024-06-01");
        const std::string bytes(kLargeBytes, 'x');
        for (int i = 0; i < kLargeFiles; ++i) {
            std::ofstream(folder / "2024-06-01" / ("ABC" + std::to_string(i) + "_0001.jpg"), std::ios::binary) << bytes;
        }
        std::this_thread::sleep_for(FolderSyncService::kSettle + std::chrono::milliseconds(100));
        return folder;
    }();
    return source;
}

double peakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const std::set<std::string> kPhotoTypes{"jpg", "jpeg", "png", "heic", "tif", "tiff"};

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void BM_UpToDatePass100k(benchmark::State& state) {
    const fs::path& source = smallTree();
    const fs::path destination = scratch().root / "small-destination";
    const FolderSyncService engine;
    // The first call makes the up-to-date copy; Google Benchmark calls this more than once.
    if (!fs::exists(destination)) {
        const auto first = engine.sync(source, destination, FolderSyncMode::update, kPhotoTypes);
        if (first.copied != kSmallFiles) {
            state.SkipWithError("the first pass did not copy every file");
            return;
        }
    }
    for (auto _ : state) {
        const SyncResult result = engine.sync(source, destination, FolderSyncMode::mirror, kPhotoTypes);
        if (result.skipped != kSmallFiles || result.copied != 0) state.SkipWithError("not up to date");
    }
    state.counters["files"] = kSmallFiles;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

void BM_FindBothTrees100k(benchmark::State& state) {
    const fs::path& source = smallTree();
    const fs::path destination = scratch().root / "small-destination";
    if (!fs::exists(destination)) state.SkipWithError("run the pass first");
    for (auto _ : state) {
        run("find '" + source.string() + "' '" + destination.string() + "' -type f > /dev/null");
    }
}

void BM_FirstPass2000x1MB(benchmark::State& state) {
    const fs::path& source = largeTree();
    const fs::path destination = scratch().root / "large-destination";
    const FolderSyncService engine;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(destination);
        run("sync");
        state.ResumeTiming();
        const SyncResult result = engine.sync(source, destination, FolderSyncMode::update, kPhotoTypes);
        if (result.copied != kLargeFiles) state.SkipWithError("not every file copied");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargeFiles * static_cast<std::int64_t>(kLargeBytes));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

// `cp -r`, alone and followed by `sync` (the pass flushes every file it copies).
void BM_CopyRecursively2000x1MB(benchmark::State& state) {
    const fs::path& source = largeTree();
    const fs::path destination = scratch().root / "large-destination";
    const bool flush = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(destination);
        run("sync");
        state.ResumeTiming();
        run("cp -r '" + source.string() + "' '" + destination.string() + "'" + (flush ? " && sync" : ""));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargeFiles * static_cast<std::int64_t>(kLargeBytes));
}

BENCHMARK(BM_UpToDatePass100k)->Unit(benchmark::kMillisecond)->MinTime(mevo::bench::sized(3.0, 0.001))->UseRealTime();
BENCHMARK(BM_FindBothTrees100k)->Unit(benchmark::kMillisecond)->MinTime(mevo::bench::sized(3.0, 0.001))->UseRealTime();
BENCHMARK(BM_FirstPass2000x1MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyRecursively2000x1MB)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
