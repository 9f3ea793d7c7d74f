// The credentials scan over a season's shared tree: 200,000 images in dated folders under
// ~/Corvanta beside 3 credentials files. An unforced scan (every file already imported, so
// only names and attributes are read) and a forced one (every credentials file read and
// parsed); the counter "files_opened" is per scan.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "BenchSize.h"
#include "services/credentials/CredentialScan.h"
#include "services/credentials/CredentialsFile.h"

namespace {

namespace fs = std::filesystem;
using namespace mevo;

// The two sizes multiply to the image count, 200 days of 1000 images giving 200,000. Both are
// fixed before the tree is built, because its constructor loops over them.
const int kDays = mevo::bench::sized(200, 2);
const int kImagesPerDay = mevo::bench::sized(1000, 10);

// Owns a temporary folder tree from construction to destruction and remembers one modification
// time per credentials file, so that a request can present those files as already imported.
class Tree {
public:
    Tree() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and root is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "mevo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        const fs::path images = root / "Corvanta" / "MAIN IMAGES FOLDER";
        for (int day = 0; day < kDays; ++day) {
            // Cutting months at 28 days keeps the dates valid and distinct: day 0 gives 2026-1-1
            // and day 199 gives 2026-8-4.
            const fs::path folder = images / ("2026-" + std::to_string(1 + day / 28) + "-" + std::to_string(1 + day % 28));
            fs::create_directories(folder);
            for (int image = 0; image < kImagesPerDay; ++image) {
                std::ofstream(folder / ("IMG_" + std::to_string(image) + ".jpg"));
            }
        }
        const char* names[] = {"Kiosk/Credentials_Main_Hall.xml", "ZEMA/credentials_Annex.txt", "credentials_Gala.xml"};
        for (const char* name : names) {
            const fs::path file = root / "Corvanta" / name;
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "<credentials><rk7_account>acct</rk7_account><rk7_location>ABCD-1234</rk7_location>";
            struct stat info {};
            ::stat(file.c_str(), &info);
            // The stamp is read after the temporary stream has closed the file, so later writes do
            // not move it. Seconds and nanoseconds join into one double: 5 s and 250,000,000 ns
            // give 5.25.
            stamps[setNameFromFileName(file.filename().string())] =
                static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
        }
    }
    ~Tree() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    CredentialScanRequest request(bool force) const {
        CredentialScanRequest made;
        made.locations = {{root / "Corvanta", true}};
        made.force = force;
        made.importTimestamps = stamps;
        for (const auto& [name, stamp] : stamps) made.knownNames.insert(name);
        return made;
    }

    fs::path root;
    std::map<std::string, double> stamps;
};

const Tree& tree() {
    // Built on the first call and shared by both benchmarks; scan() calls it before its timed
    // loop, so creating the files is not measured.
    static const Tree instance;
    return instance;
}

void scan(benchmark::State& state, bool force) {
    const auto request = tree().request(force);
    const std::atomic<bool> stop = false;
    std::size_t opened = 0;
    for (auto _ : state) {
        const auto result = runCredentialScan(request, stop);
        // Assigned rather than added up, so the counter holds one scan's figure however many
        // iterations run.
        opened = result.filesOpened;
        benchmark::DoNotOptimize(result.findings.size());
    }
    state.counters["files_opened"] = static_cast<double>(opened);
}

void BM_CredentialsScanUnforced(benchmark::State& state) { scan(state, false); }
void BM_CredentialsScanForced(benchmark::State& state) { scan(state, true); }

BENCHMARK(BM_CredentialsScanUnforced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CredentialsScanForced)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
