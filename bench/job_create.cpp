// Job writing with a 24-megapixel photo: a plain job (copies only), an edited job (the edit
// description written into the photo's XMP) and a 10-item order, beside the floor a plain
// job is measured against: the same bytes copied in-process into the same folder layout with
// the same flushes (every file, then every folder deepest first, then a small document
// written and renamed, then its folder and the pending folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <vips/vips8>

#include "BenchSize.h"
#include "platform/Vips.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "state/AppSettings.h"

namespace {

// Camera-sized photos; a smoke run takes small ones.
const int kWidth = mevo::bench::sized(6000, 600);
const int kHeight = mevo::bench::sized(4000, 400);

namespace fs = std::filesystem;
using namespace mevo;

// One scratch home per run, under the system temp folder, removed at exit.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "mevo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        // The job log lines go to this scratch home, never the real one.
        ::setenv("MEVO_HOME", root.c_str(), 1);
        folders = JobFolders::under(root / "ZEMA", root / "Images");
        fs::create_directories(folders.images / "2024-06-01");
        fs::create_directories(folders.templates);
        std::ofstream(folders.templates / "4x6.xml") << "<template><layout size=\"{1800, 1200}\"/></template>";
        startVips();
        for (int i = 0; i < 10; ++i) {
            const auto file = folders.images / "2024-06-01" / ("ABC123_" + std::to_string(i) + ".jpg");
            vips::VImage::gaussnoise(kWidth, kHeight).cast(VIPS_FORMAT_UCHAR).bandjoin({vips::VImage::black(kWidth, kHeight),
                                                                                      vips::VImage::black(kWidth, kHeight)})
                .jpegsave(file.c_str());
        }
        settings = AppSettings::open(AppPaths::underHome(root));
        service = std::make_unique<JobService>(folders, nullptr,
                                               [](const std::string& id) -> std::optional<std::string> {
                                                   return "2024-06-01/ABC123_" + id + ".jpg";
                                               },
                                               settings, JobStampGenerator::shared());
    }
    ~Scratch() {
        service.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Keeps the disk from filling across iterations.
    void clearJobs() {
        std::error_code ignored;
        fs::remove_all(folders.jobsPending, ignored);
    }

    fs::path root;
    JobFolders folders;
    std::shared_ptr<AppSettings> settings;
    std::unique_ptr<JobService> service;
};

Scratch& scratch() {
    static Scratch instance;
    return instance;
}

JobRequest jobRequest(bool edited) {
    JobRequest job;
    job.code = "ABC123";
    job.currentImage = {"0", "2024-06-01/ABC123_0.jpg"};
    job.allImages = {job.currentImage};
    job.templatePath = "4x6.xml";
    job.packageId = "P1";
    if (edited) job.edits.exposure = 0.5;
    return job;
}

void BM_CreateJobPlain(benchmark::State& state) {
    auto& s = scratch();
    const auto job = jobRequest(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.service->createJob(job));
        state.PauseTiming();
        s.clearJobs();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateJobPlain)->Unit(benchmark::kMillisecond);

void BM_CreateJobEdited(benchmark::State& state) {
    auto& s = scratch();
    const auto job = jobRequest(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.service->createJob(job));
        state.PauseTiming();
        s.clearJobs();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateJobEdited)->Unit(benchmark::kMillisecond);

void BM_CreateOrderTenItems(benchmark::State& state) {
    auto& s = scratch();
    OrderRequest order;
    order.code = "ABC123";
    for (int i = 0; i < 10; ++i) {
        OrderItem item;
        item.packageId = "P1";
        item.imageId = std::to_string(i);
        item.templatePath = "4x6.xml";
        order.items.push_back(item);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.service->createOrder(order));
        state.PauseTiming();
        s.clearJobs();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateOrderTenItems)->Unit(benchmark::kMillisecond);

void flush(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    ::fsync(fd);
    ::close(fd);
}

// What a plain job must at least cost.
void BM_RawCopySynced(benchmark::State& state) {
    auto& s = scratch();
    const fs::path photo = s.folders.images / "2024-06-01" / "ABC123_0.jpg";
    const fs::path templateFile = s.folders.templates / "4x6.xml";
    int round = 0;
    for (auto _ : state) {
        const fs::path folder = s.folders.jobsPending / ("raw-" + std::to_string(round++));
        const fs::path imageCopy = folder / "Images" / photo.relative_path();
        const fs::path templateCopy = folder / "Templates" / "4x6.xml";
        fs::create_directories(imageCopy.parent_path());
        fs::create_directories(templateCopy.parent_path());
        fs::copy_file(photo, imageCopy);
        fs::copy_file(templateFile, templateCopy);
        flush(imageCopy);
        flush(templateCopy);
        std::vector<fs::path> folders;
        for (fs::path at = imageCopy.parent_path(); at != folder; at = at.parent_path()) folders.push_back(at);
        folders.push_back(templateCopy.parent_path());
        for (const auto& f : folders) flush(f);
        const fs::path temp = folder / ".job.xml.tmp";
        std::ofstream(temp) << "<data/>";
        flush(temp);
        fs::rename(temp, folder / "job.xml");
        flush(folder);
        flush(s.folders.jobsPending);
        state.PauseTiming();
        s.clearJobs();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawCopySynced)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
