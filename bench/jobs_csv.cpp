// The jobs export of the Advanced pane: read the newest 100,000 print jobs of a real kiosk.db,
// build the CSV text and write it atomically. Reports time per export and the process's peak
// resident memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "BenchScratch.h"
#include "SeasonDatabase.h"
#include "services/database/JobsCsv.h"

namespace {

namespace fs = std::filesystem;
using namespace mevo;
using namespace mevo::bench::season;

const int kJobs = mevo::bench::sized(100'000, 100);

// kiosk.db with `kJobs` jobs, a share of them with commas, quotes and no completion time, so
// quoting is exercised as in a real season. Built once beside the program.
fs::path jobsDatabase() {
    const fs::path file = dataFolder("jobs-csv-data") / "kiosk.db";
    if (fs::exists(file)) return file;
    fs::create_directories(file.parent_path());
    { DatabaseService schema(AppPaths::underHome(file.parent_path()), file); }
    auto opened = sqlite::Connection::open(file);
    if (opened.error) throw std::runtime_error(*opened.error);
    auto& db = opened.connection;
    exec(db, "PRAGMA synchronous=OFF; BEGIN;");
    for (int n = 0; n < kJobs; ++n) {
        auto job = prepared(db,
                            "INSERT INTO print_jobs (job_id, order_id, code, kiosk_id, source, status, created_at, "
                            "completed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        job.bindText(1, "JOB-" + std::to_string(n));
        if (n % 7 == 0) job.bindNull(2); else job.bindText(2, "ORD-" + std::to_string(n / 3));
        job.bindText(3, n % 50 == 0 ? "AB,\"" + std::to_string(n) + "\"" : "CODE" + std::to_string(n % 9973));
        job.bindText(4, "kiosk-" + std::to_string(n % 6));
        job.bindText(5, n % 12 == 0 ? "remote" : "local");
        job.bindText(6, n % 12 == 0 ? "processed" : "created");
        job.bindText(7, stamp(n % 120, n % 86400));
        if (n % 3 == 0) job.bindNull(8); else job.bindText(8, stamp(n % 120, (n + 60) % 86400));
        finish(job);
    }
    exec(db, "COMMIT;");
    return file;
}

double peakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ExportJobsCsv(benchmark::State& state) {
    const mevo::bench::ScratchFolder scratch("bench-jobs-csv");  // log lines stay out of the user's folder
    const fs::path file = jobsDatabase();
    DatabaseService database(AppPaths::underHome(file.parent_path()), file);
    const fs::path folder = file.parent_path() / "Exports";
    std::size_t written = 0;
    for (auto _ : state) {
        const auto outcome = jobs_csv::exportTo(database, folder);
        if (outcome.error) {
            state.SkipWithError(outcome.error->c_str());
            return;
        }
        written = outcome.written;
    }
    state.counters["jobs"] = static_cast<double>(written);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_ExportJobsCsv)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
