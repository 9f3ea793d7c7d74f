// The photo finder: one day scan with the details of 500 codes on a season-sized kiosk.db
// (the browse of their 3,000 photos, the hero table, and each code's e-mail, packages and
// views), a 1920 px thumbnail decoded scaled to the largest tile beside a full decode (with
// the bytes each keeps), and the pane over a 3,000-photo day: opening it to the first painted
// screen, a filter keystroke and a rescan that finds the day changed, each as the UI thread's
// own CPU time (median and worst of 20), the widgets built and the memory each keeps, and
// painting one screen of it while scrolling.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "../BenchScratch.h"
#include "../OffscreenBenchMain.h"
#include "../SeasonDatabase.h"
#include "platform/LocaleFormat.h"
#include "services/database/CodeDetails.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/photofinder/DayColumn.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/pane/PaneContext.h"

namespace {

using namespace mevo;
namespace season = mevo::bench::season;

const std::string kDataFolder = "photo-finder-data";
const int kCodes = mevo::bench::sized(500, 20);
constexpr int kPhotosPerCode = 6;

std::string jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(70, 120, 180));
    painter.fillRect(QRect(0, 0, width / 3, height / 2), QColor(230, 190, 60));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes.toStdString();
}

// The season's codes that came to a kiosk on its middle day.
std::vector<std::string> seasonCodes() {
    auto opened = sqlite::Connection::open(season::seasonDatabase(kDataFolder));
    auto statement = season::prepared(
        opened.connection, "SELECT DISTINCT code FROM sessions WHERE started_at LIKE '2024-06-30%' ORDER BY code");
    std::vector<std::string> codes;
    while (statement.step() == season::Step::row && static_cast<int>(codes.size()) < kCodes) codes.push_back(statement.text(0));
    for (int n = static_cast<int>(codes.size()); n < kCodes; ++n) codes.push_back("X" + std::to_string(n));
    return codes;
}

// A day of photos in a scratch images folder: six small JPEGs per code, a minute apart.
struct Day {
    mevo::bench::ScratchFolder scratch{"photo-finder-bench"};
    std::shared_ptr<DatabaseService> database;
    std::shared_ptr<ImageService> images;
    std::vector<std::string> codes;
    // Today's folder: the pane opens on today, as at the counter.
    std::string folder = QDate::currentDate().toString("MM-dd-yyyy").toStdString();
    std::string photoBytes = jpeg(96, 64);
    std::filesystem::path imagesFolder;

    Day() {
        const auto file = season::seasonDatabase(kDataFolder);
        database = std::make_shared<DatabaseService>(AppPaths::underHome(file.parent_path()), file);
        codes = seasonCodes();
        ImageServiceConfig config;
        config.imagesFolder = scratch.root / "images";
        config.cacheBase = scratch.root / ".cache";
        config.watchFolder = false;
        imagesFolder = config.imagesFolder;
        const auto base = std::chrono::system_clock::now() - std::chrono::hours(3);
        for (std::size_t c = 0; c < codes.size(); ++c) {
            for (int n = 0; n < kPhotosPerCode; ++n) {
                addPhoto(codes[c] + "_" + std::to_string(n + 1) + ".jpg", base + std::chrono::seconds(static_cast<int>(c) * 20 + n));
            }
        }
        images = std::make_shared<ImageService>(config);
        images->buildIndex();
    }

    void addPhoto(const std::string& name, std::chrono::system_clock::time_point taken) const {
        const auto path = imagesFolder / folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << photoBytes;
        std::filesystem::last_write_time(
            path, std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::system_clock::duration>(taken)));
    }
};

Day& day() {
    static Day shared;
    return shared;
}

void BM_DayScanWithDetails(benchmark::State& state) {
    auto& d = day();
    std::size_t groups = 0;
    for (auto _ : state) {
        const auto browse = d.images->browse(d.folder);
        std::vector<std::string> codes;
        for (const auto& group : browse.groups) codes.push_back(group.code);
        std::size_t found = 0;
        loadCodeDetails(*d.database, codes, season::kMidSeasonDay,
                        {.emails = [&](CodeEmails e) { found += e.size(); },
                         .jobs = [&](CodeJobs j) { found += j.size(); },
                         .views = [&](CodeViews v) { found += v.size(); }});
        benchmark::DoNotOptimize(d.images->heroOverrides());
        benchmark::DoNotOptimize(found);
        groups = browse.groups.size();
    }
    state.counters["codes"] = static_cast<double>(groups);
}
BENCHMARK(BM_DayScanWithDetails)->Unit(benchmark::kMillisecond);

const QByteArray& thumbnailBytes() {
    static const QByteArray bytes = QByteArray::fromStdString(jpeg(1920, 1280));
    return bytes;
}

void BM_ThumbnailDecodeScaled(benchmark::State& state) {
    // The largest tile at a device pixel ratio of 2.
    const QSize pixels(560, 374);
    qsizetype kept = 0;
    for (auto _ : state) {
        const QImage image = ScaledImageLoader::decode(thumbnailBytes(), pixels, ImageFit::fillCrop);
        kept = image.sizeInBytes();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["kept_bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_ThumbnailDecodeScaled)->Unit(benchmark::kMillisecond);

void BM_ThumbnailDecodeFull(benchmark::State& state) {
    qsizetype kept = 0;
    for (auto _ : state) {
        const QImage image = QImage::fromData(thumbnailBytes(), "JPG");
        kept = image.sizeInBytes();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["kept_bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_ThumbnailDecodeFull)->Unit(benchmark::kMillisecond);

// CPU time of the calling (UI) thread: what the pane's work costs the thread that paints,
// whatever the background scan costs meanwhile.
double threadMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            std::istringstream values(line.substr(field.size() + 1));
            double kb = 0;
            values >> kb;
            return kb;
        }
    }
    return 0;
}

template <typename Condition>
void waitFor(Condition done) {
    for (int n = 0; n < 60000 && !done(); ++n) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Runs what is queued for the UI thread until nothing is left.
void drainEvents() {
    for (int n = 0; n < 20; ++n) QCoreApplication::processEvents();
}

struct Figures {
    std::vector<double> samples;
    void report(benchmark::State& state, const std::string& name) {
        std::sort(samples.begin(), samples.end());
        state.counters[name + "_median_ms"] = samples[samples.size() / 2];
        state.counters[name + "_worst_ms"] = samples.back();
    }
};

// The settings the pane reads, opened once.
std::shared_ptr<AppSettings> paneSettings() {
    static const std::shared_ptr<AppSettings> settings = [] {
        auto opened = AppSettings::open(AppPaths::underHome(day().scratch.root));
        (void)opened->set("imageDateFolderFormat", "MM-dd-yyyy");
        return opened;
    }();
    return settings;
}

// The pane over the day, shown offscreen on today, scanned, its first screen painted. The
// application's task pool and settings exist before it, as in the program.
struct Pane {
    std::unique_ptr<PhotoFinderView> view;
    QImage screen{1200, 900, QImage::Format_ARGB32_Premultiplied};

    explicit Pane(BackgroundTask& tasks) {
        auto& d = day();
        PaneContext context;
        context.services.images = d.images;
        context.services.database = d.database;
        context.services.settings = paneSettings();
        context.tasks = &tasks;
        view = std::make_unique<PhotoFinderView>(context);
        view->setDelaySource([](auto, QObject*, auto) {});
        view->resize(1200, 900);
        view->show();
        waitFor([&] { return !view->isScanning() && view->browse() && !view->browse()->groups.empty(); });
        paint();
    }
    // One screen painted, as the window would.
    void paint() {
        drainEvents();
        QPainter painter(&screen);
        view->render(&painter);
    }
    void settle() {
        waitFor([&] { return !view->isScanning(); });
        paint();
    }
    QScrollBar& scroll() { return *view->findChild<QScrollArea*>("groupsPage")->verticalScrollBar(); }
};

constexpr int kRuns = 20;

void BM_OpenPane(benchmark::State& state) {
    BackgroundTask tasks{4};
    paneSettings();
    Figures ui;
    Figures wall;
    double grownKb = 0;
    std::size_t built = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            // The pane as staff open it: built, shown, scanned, the first screen painted.
            const double rssBefore = statusKb("VmRSS");
            const auto started = std::chrono::steady_clock::now();
            double uiTime = 0;
            std::unique_ptr<Pane> pane;
            {
                const double cpu = threadMillis();
                pane = std::make_unique<Pane>(tasks);
                uiTime = threadMillis() - cpu;
            }
            wall.samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            ui.samples.push_back(uiTime);
            // The first opening's growth: later ones reuse what the allocator kept.
            if (run == 0) grownKb = statusKb("VmRSS") - rssBefore;
            built = pane->view->column().builtCount();
            pane.reset();
            drainEvents();
        }
    }
    ui.report(state, "ui");
    wall.report(state, "wall");
    state.counters["codes"] = static_cast<double>(kCodes);
    state.counters["rows_built"] = static_cast<double>(built);
    state.counters["first_open_rss_growth_kb"] = grownKb;
}
BENCHMARK(BM_OpenPane)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state) {
    BackgroundTask tasks{4};
    Pane pane(tasks);
    Figures ui;
    std::size_t built = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            // Typing a first character and deleting it: every code holds a "0" or none does.
            const QString text = run % 2 == 0 ? QStringLiteral("0") : QString();
            const double cpu = threadMillis();
            pane.view->setFilter(text);
            pane.paint();
            ui.samples.push_back(threadMillis() - cpu);
            built = std::max(built, pane.view->column().builtCount());
        }
    }
    ui.report(state, "ui");
    state.counters["most_rows_built"] = static_cast<double>(built);
}
BENCHMARK(BM_FilterKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ChangedRescan(benchmark::State& state) {
    BackgroundTask tasks{4};
    Pane pane(tasks);
    auto& d = day();
    Figures ui;
    const auto base = std::chrono::system_clock::now() - std::chrono::hours(4);
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            // A new photo of a code on screen, or a new code before every other: the day changed.
            if (run % 2 == 0) {
                d.addPhoto(d.codes[static_cast<std::size_t>(run) % 3] + "_x" + std::to_string(run) + ".jpg",
                           base + std::chrono::hours(1) + std::chrono::seconds(run));
            } else {
                d.addPhoto("NEW" + std::to_string(run) + "_1.jpg", base + std::chrono::seconds(run));
            }
            d.images->buildIndex();
            // The UI thread's CPU from the start of the scan to the changed screen painted; the
            // browse runs on the pool meanwhile, and waiting costs the thread next to nothing.
            const double cpu = threadMillis();
            pane.view->scanDay();
            pane.settle();
            const double uiTime = threadMillis() - cpu;
            ui.samples.push_back(uiTime);
        }
    }
    ui.report(state, "ui");
    state.counters["rows_built"] = static_cast<double>(pane.view->column().builtCount());
}
BENCHMARK(BM_ChangedRescan)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PaintDayScreen(benchmark::State& state) {
    BackgroundTask tasks{4};
    Pane pane(tasks);
    auto& scroll = pane.scroll();
    // Every screen once: the thumbnails of the last screens are in memory before timing.
    QImage warm(pane.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (int value = 0; value <= scroll.maximum(); value += 600) {
        scroll.setValue(value);
        pane.view->render(&warm);
        QCoreApplication::processEvents();
    }
    waitFor([&] { return pane.view->thumbnails().loading() == 0; });
    QImage target(pane.view->size(), QImage::Format_ARGB32_Premultiplied);
    int value = 0;
    for (auto _ : state) {
        value = (value + 600) % (scroll.maximum() + 1);
        scroll.setValue(value);
        QPainter painter(&target);
        pane.view->render(&painter);
    }
    // After every screen of the day: what stays is a few screens' worth, not the day's.
    state.counters["thumbnails_kept"] = static_cast<double>(pane.view->thumbnails().size());
    state.counters["rows_built"] = static_cast<double>(pane.view->column().builtCount());
    state.counters["peak_rss_kb"] = statusKb("VmHWM");
}
BENCHMARK(BM_PaintDayScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return mevo::bench::runOffscreenBenchmarks(argc, argv); }
