// The image index on a photographer-sized tree: 100,000 small JPEGs and PNGs in 100 date
// folders, about 5 per photo code. The tree is made once before any timing (and kept in
// $MEVO_BENCH_TREE, default /tmp/mevo-bench-image-index, for later runs) and warmed by a
// first `find`. Figures, in one run on the warm tree:
//   find        `find <tree> -type f`, the floor any walk is compared with
//   full_build  one ImageService::buildIndex (the ratio to find is a counter)
//   update_500  one updateIndex after 500 new files
//   search/...  latency of one search, median and p99, for codes of 1, 10 and 100 images
//               under the `all` and `todayThenAll` scopes
//   search_during_build, search_during_update_1000
//               p99 and maximum latency of searches made back to back while a rebuild of
//               the 100,000 images, or an update finding 1,000 new files, runs
// and the heap the built index holds. Nothing is asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <vips/vips8>

#include "BenchSize.h"
#include "platform/LocaleFormat.h"
#include "platform/Log.h"
#include "platform/Vips.h"
#include "services/images/ImageService.h"

namespace fs = std::filesystem;
using namespace mevo;

namespace {

const int kFolders = mevo::bench::sized(100, 3);
const int kFiles = mevo::bench::sized(100'000, 60);
constexpr int kPerCode = 5;
const int kNewFiles = mevo::bench::sized(500, 10);
constexpr const char* kDateFormat = "MM-dd-yyyy";

// Codes of known sizes for the search figures; each spreads over several folders, today's
// among them, so `todayThenAll` has today's images to pick.
struct SizedCode {
    const char* code;
    int images;
};
constexpr SizedCode kSizedCodes[] = {{"ONE", 1}, {"TEN", 10}, {"HUNDRED", 100}};

struct Tree {
    fs::path root;
    std::vector<std::string> folders;  // today's is the last one
};

std::string imageBytes(const char* suffix) {
    startVips();
    void* buffer = nullptr;
    size_t size = 0;
    (vips::VImage::black(16, 12) + 100).cast(VIPS_FORMAT_UCHAR).write_to_buffer(suffix, &buffer, &size);
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Tree makeTree() {
    Tree tree;
    const char* configured = std::getenv("MEVO_BENCH_TREE");
    tree.root = configured ? configured : "/tmp/mevo-bench-image-index";
    const LocaleDateFormatter format(kDateFormat);
    const auto now = std::chrono::system_clock::now();
    for (int day = kFolders - 1; day >= 0; --day) tree.folders.push_back(format.format(now - std::chrono::hours(24 * day)));

    const fs::path marker = tree.root / (".complete-" + tree.folders.back());
    if (fs::exists(marker)) return tree;
    std::cerr << "Making " << kFiles << " files under " << tree.root << " ..." << std::endl;
    fs::remove_all(tree.root);
    for (const auto& folder : tree.folders) fs::create_directories(tree.root / folder);
    const std::string jpeg = imageBytes(".jpg");
    const std::string png = imageBytes(".png");
    int written = 0;
    for (const auto& sized : kSizedCodes) {
        for (int i = 0; i < sized.images; ++i) {
            // Every third in today's folder, the rest spread over the other days.
            const auto& folder = i % 3 == 0 ? tree.folders.back() : tree.folders[static_cast<std::size_t>(i) % (kFolders - 1)];
            writeFile(tree.root / folder / (std::string(sized.code) + "_" + std::to_string(i) + ".jpg"), jpeg);
            ++written;
        }
    }
    for (int i = 0; written < kFiles; ++i, ++written) {
        const int code = i / kPerCode;
        const auto& folder = tree.folders[static_cast<std::size_t>(code) % kFolders];
        const bool isJpeg = i % 2 == 0;
        writeFile(tree.root / folder / ("C" + std::to_string(code) + "_" + std::to_string(i % kPerCode) + (isJpeg ? ".jpg" : ".png")),
                  isJpeg ? jpeg : png);
    }
    writeFile(marker, "");
    return tree;
}

double runFind(const fs::path& root) {
    const std::string path = root.string();
    char* argv[] = {const_cast<char*>("find"), const_cast<char*>(path.c_str()), const_cast<char*>("-type"),
                    const_cast<char*>("f"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Fixture {
    Tree tree;
    std::unique_ptr<Logger> logger;  // search lines go to a file, not the terminal
    std::unique_ptr<ImageService> service;
    double findSeconds = 0;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

ImageServiceConfig configFor(const Tree& tree) {
    ImageServiceConfig config;
    config.imagesFolder = tree.root;
    config.cacheBase = tree.root.parent_path() / (tree.root.filename().string() + "-cache");
    config.dateFolderFormat = kDateFormat;
    // No watcher: even with a long gathering window its first report comes at once and
    // would race the timed update.
    config.watchFolder = false;
    return config;
}

// For runs filtered to the later figures.
ImageService& builtService() {
    auto& f = fixture();
    if (!f.service) {
        f.service = std::make_unique<ImageService>(configFor(f.tree), systemClock(), f.logger.get());
        f.service->buildIndex();
    }
    return *f.service;
}

void BM_Find(benchmark::State& state) {
    auto& f = fixture();
    runFind(f.tree.root);  // warm the tree
    for (auto _ : state) {
        f.findSeconds = runFind(f.tree.root);
        state.SetIterationTime(f.findSeconds);
    }
}

void BM_FullBuild(benchmark::State& state) {
    auto& f = fixture();
    double seconds = 0;
    std::size_t heapBefore = 0;
    std::size_t heapAfter = 0;
    for (auto _ : state) {
        f.service.reset();
        ::malloc_trim(0);
        heapBefore = ::mallinfo2().uordblks;
        f.service = std::make_unique<ImageService>(configFor(f.tree), systemClock(), f.logger.get());
        const auto start = std::chrono::steady_clock::now();
        f.service->buildIndex();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        heapAfter = ::mallinfo2().uordblks;
        state.SetIterationTime(seconds);
    }
    state.counters["images"] = static_cast<double>(f.service->imageCount());
    state.counters["build_over_find"] = f.findSeconds > 0 ? seconds / f.findSeconds : 0;
    state.counters["index_heap_MB"] = static_cast<double>(heapAfter - std::min(heapBefore, heapAfter)) / (1024.0 * 1024.0);
}

void BM_Update500(benchmark::State& state) {
    auto& f = fixture();
    const fs::path batch = f.tree.root / f.tree.folders.front() / "new";
    builtService();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(batch);
        f.service->updateIndex();  // back to the tree as built
        fs::create_directories(batch);
        const std::string jpeg = imageBytes(".jpg");
        for (int i = 0; i < kNewFiles; ++i) writeFile(batch / ("NEW" + std::to_string(i / kPerCode) + "_" + std::to_string(i) + ".jpg"), jpeg);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        f.service->updateIndex();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["images"] = static_cast<double>(f.service->imageCount());
    fs::remove_all(batch);
    f.service->updateIndex();
}

void BM_Search(benchmark::State& state, ImageSearchScope scope, const char* code) {
    auto& f = fixture();
    builtService();
    std::vector<double> micros;
    std::size_t results = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto response = f.service->search(code, scope, false);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        results = response.results.size();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["results"] = static_cast<double>(results);
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// Searches back to back on this thread while `work` runs on another; the latencies in ms.
std::vector<double> searchesDuring(ImageService& service, const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    std::vector<double> millis;
    while (!done) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(service.search("TEN", ImageSearchScope::all, false));
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    worker.join();
    return millis;
}

void reportLatencies(benchmark::State& state, std::vector<double> millis) {
    std::sort(millis.begin(), millis.end());
    state.counters["searches"] = static_cast<double>(millis.size());
    state.counters["p99_ms"] = millis.empty() ? 0 : millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
    state.counters["max_ms"] = millis.empty() ? 0 : millis.back();
}

void BM_SearchDuringBuild(benchmark::State& state) {
    auto& service = builtService();
    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        millis = searchesDuring(service, [&] { service.buildIndex(); });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    reportLatencies(state, std::move(millis));
}

void BM_SearchDuringUpdate1000(benchmark::State& state) {
    auto& f = fixture();
    auto& service = builtService();
    const fs::path batch = f.tree.root / f.tree.folders.front() / "new1000";
    const std::string jpeg = imageBytes(".jpg");
    std::vector<double> millis;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(batch);
        service.updateIndex();
        fs::create_directories(batch);
        for (int i = 0, n = mevo::bench::sized(1000, 10); i < n; ++i) writeFile(batch / ("UPD" + std::to_string(i / kPerCode) + "_" + std::to_string(i) + ".jpg"), jpeg);
        // Older than the "still being copied" window, as files of a finished copy are.
        const auto settled = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const auto& entry : fs::directory_iterator(batch)) fs::last_write_time(entry.path(), settled);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        millis = searchesDuring(service, [&] { service.updateIndex(); });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    reportLatencies(state, std::move(millis));
    fs::remove_all(batch);
    service.updateIndex();
}

}  // namespace

int main(int argc, char** argv) {
    auto& f = fixture();
    f.tree = makeTree();
    const fs::path logs = f.tree.root.parent_path() / (f.tree.root.filename().string() + "-logs");
    fs::create_directories(logs);
    f.logger = std::make_unique<Logger>(logs, systemClock(), false);

    benchmark::RegisterBenchmark("find", BM_Find)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("full_build", BM_FullBuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("update_500", BM_Update500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("search_during_build", BM_SearchDuringBuild)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("search_during_update_1000", BM_SearchDuringUpdate1000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const auto scope : {ImageSearchScope::all, ImageSearchScope::todayThenAll}) {
        for (const auto& sized : kSizedCodes) {
            const std::string name = "search/" + toString(scope) + "/" + std::to_string(sized.images);
            benchmark::RegisterBenchmark(name.c_str(), BM_Search, scope, sized.code)
                ->Iterations(mevo::bench::sized(2000, 1))
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.service.reset();
    f.logger.reset();
    return 0;
}
