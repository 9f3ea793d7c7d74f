// Theme bundles beside Debian's zip tools: export and import of a theme holding a 1 GiB video
// and 300 images of 512 KiB (incompressible, as real ones are) against `zip -r` and `unzip`
// over the same folder. Bytes per second are those of the theme folder. The export streams
// the folder and the import extracts entry by entry, so neither holds a file whole: the
// process's resident-memory peak ("peak_rss_MiB") stays small beside the 1.15 GiB moved, and
// "tool_peak_rss_MiB" is the largest of the zip tools' own. Files live under the temp folder
// (TMPDIR) and are removed at exit.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "BenchSize.h"
#include "BenchScratch.h"
#include "platform/Clock.h"
#include "services/themes/ThemeService.h"

namespace {

namespace fs = std::filesystem;
using namespace mevo;

const std::size_t kVideoBytes = mevo::bench::sized(std::size_t(1) << 30, std::size_t(1) << 20);
const int kImages = mevo::bench::sized(300, 3);
const std::size_t kImageBytes = mevo::bench::sized<std::size_t>(512 << 10, 4 << 10);

// The scratch home, with the temp folder (the import's working folder) inside it.
bench::ScratchFolder& scratch() {
    static bench::ScratchFolder instance("mevo-bench-bundle");
    static const bool tempInside = [] {
        fs::create_directories(instance.root / "tmp");
        return ::setenv("TMPDIR", (instance.root / "tmp").c_str(), 1) == 0;
    }();
    if (!tempInside) throw std::runtime_error("cannot set TMPDIR");
    return instance;
}

std::shared_ptr<ThemeService> makeStore(const std::string& name) {
    auto store = std::make_shared<ThemeService>(scratch().root / name, std::nullopt, nullptr, systemClock());
    store->reloadIndex();
    return store;
}

void writeRandom(const fs::path& file, std::size_t bytes, std::mt19937_64& random) {
    std::string block(1 << 20, '\0');
    std::ofstream out(file, std::ios::binary);
    for (std::size_t written = 0; written < bytes;) {
        for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
            const auto value = random();
            std::memcpy(block.data() + i, &value, 8);
        }
        const std::size_t now = std::min(block.size(), bytes - written);
        out.write(block.data(), static_cast<std::streamsize>(now));
        written += now;
    }
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The source store with the theme "Big", made once.
ThemeService& source() {
    static const std::shared_ptr<ThemeService> store = [] {
        auto made = makeStore("Kiosk");
        Theme theme;
        theme.primary = theme.secondary = theme.accent = theme.background = "#112233";
        theme.textOnPrimary = theme.textOnBackground = "#FFFFFF";
        theme.welcomeTitle = "Welcome";
        theme.welcomeSubtitle = "Tap";
        made->createTheme("Big", std::nullopt, theme);
        std::mt19937_64 random(42);
        const fs::path folder = made->themeFolder("Big");
        writeRandom(folder / "splashvideo_1.mp4", kVideoBytes, random);
        fs::create_directories(folder / "images");
        for (int i = 0; i < kImages; ++i) {
            writeRandom(folder / "images" / ("carousel_" + std::to_string(i) + ".jpg"), kImageBytes, random);
        }
        [[maybe_unused]] const int flushed = std::system("sync");
        return made;
    }();
    return *store;
}

const std::int64_t kThemeBytes = std::int64_t(kVideoBytes) + std::int64_t(kImages) * std::int64_t(kImageBytes);

fs::path ourBundle() { return scratch().root / "out" / "Big.zemakiosktheme"; }
fs::path toolBundle() { return scratch().root / "out" / "Big-zip.zip"; }

double peakMiB(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kThemeBytes);
    state.counters["peak_rss_MiB"] = peakMiB(RUSAGE_SELF);
    state.counters["tool_peak_rss_MiB"] = peakMiB(RUSAGE_CHILDREN);
}

void BM_Export(benchmark::State& state) {
    ThemeService& store = source();
    fs::create_directories(ourBundle().parent_path());
    for (auto _ : state) store.exportBundle("Big", ourBundle());
    state.counters["bundle_MiB"] = static_cast<double>(fs::file_size(ourBundle())) / (1 << 20);
    report(state);
}

void BM_ZipRecursive(benchmark::State& state) {
    ThemeService& store = source();
    fs::create_directories(toolBundle().parent_path());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(toolBundle());
        state.ResumeTiming();
        run("cd '" + store.themesFolder().string() + "' && zip -qr '" + toolBundle().string() + "' Big");
    }
    state.counters["bundle_MiB"] = static_cast<double>(fs::file_size(toolBundle())) / (1 << 20);
    report(state);
}

void BM_Import(benchmark::State& state) {
    if (!fs::exists(ourBundle())) source().exportBundle("Big", ourBundle());
    static const auto target = makeStore("Other");
    for (auto _ : state) {
        const std::string name = target->importBundle(ourBundle());
        state.PauseTiming();
        target->deleteTheme(name);
        state.ResumeTiming();
    }
    report(state);
}

void BM_Unzip(benchmark::State& state) {
    if (!fs::exists(toolBundle())) {
        run("cd '" + source().themesFolder().string() + "' && zip -qr '" + toolBundle().string() + "' Big");
    }
    const fs::path destination = scratch().root / "unzipped";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(destination);
        state.ResumeTiming();
        run("unzip -q '" + toolBundle().string() + "' -d '" + destination.string() + "'");
    }
    fs::remove_all(destination);
    report(state);
}

BENCHMARK(BM_Export)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ZipRecursive)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Import)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Unzip)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
