// The photo finder: one day scan with the details of 500 codes on a season-sized kiosk.db
// (the browse of their 3,000 photos, the hero table, and each code's e-mail, packages and
// views), a 1920 px thumbnail decoded scaled to the largest tile beside a full decode (with
// the bytes each keeps), and the pane over a 3,000-photo day: opening it to the first painted
// screen, a filter keystroke and a rescan that finds the day changed, each as the UI thread's
// own CPU time (median and worst of 20), the widgets built and the memory each keeps, and
// painting one screen of it while scrolling.
//
// The pane is a shown window of the offscreen platform: it paints what changed into its
// backing store when the posted update request is delivered, as on a screen. The day's files
// and index are made on another thread, so a profile of the UI thread holds only the pane.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <optional>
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

// Off the UI thread, waited for: what `work` costs stays out of the UI thread's profile.
template <typename Work>
auto offUiThread(Work work) {
    return std::async(std::launch::async, std::move(work)).get();
}

Day& day() {
    static const std::unique_ptr<Day> shared = offUiThread([] { return std::make_unique<Day>(); });
    return *shared;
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

// Runs the UI thread's event loop until `done` holds, checked whenever the pane says its
// content changed: the thread sleeps meanwhile, as it would in the program. At most a minute.
template <typename Condition>
void waitFor(const PhotoFinderView& view, Condition done) {
    if (done()) return;
    QEventLoop loop;
    QObject::connect(&view, &PhotoFinderView::contentChanged, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(std::chrono::minutes(1), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs what is queued for the UI thread until nothing is left; the window then paints what
// changed, as its posted update request asks.
void paintChanges() {
    for (int n = 0; n < 20; ++n) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// `perf record --control=fifo:<fifo> -D -1` with MEVO_PERF_CONTROL=<fifo>: the profile holds
// only what is measured.
class ProfiledStep {
public:
    ProfiledStep() { say("enable\n"); }
    ~ProfiledStep() { say("disable\n"); }
    ProfiledStep(const ProfiledStep&) = delete;
    ProfiledStep& operator=(const ProfiledStep&) = delete;

private:
    static void say(const char* command) {
        static const char* const fifo = std::getenv("MEVO_PERF_CONTROL");
        if (!fifo) return;
        std::ofstream(fifo) << command << std::flush;
    }
};

// Counts the paint events of every widget: proof that a measured step painted.
struct PaintCounter : QObject {
    int paints = 0;
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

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

// The pane over the day, shown offscreen on today. The application's task pool and settings
// exist before it, as in the program.
struct Pane {
    std::unique_ptr<PhotoFinderView> view;

    // Built and shown; the scan is under way.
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
    }
    // The day's first screen painted: the groups landed, the details may still be on their way.
    void firstScreen() {
        waitFor(*view, [&] { return view->browse() && !view->browse()->groups.empty(); });
        paintChanges();
    }
    // Every part of the scan landed and painted.
    void settle() {
        waitFor(*view, [&] { return !view->isScanning(); });
        paintChanges();
    }
    QScrollBar& scroll() { return *view->findChild<QScrollArea*>("groupsPage")->verticalScrollBar(); }
};

// A pane with its day and details landed and painted.
std::unique_ptr<Pane> settledPane(BackgroundTask& tasks) {
    auto pane = std::make_unique<Pane>(tasks);
    pane->settle();
    return pane;
}

constexpr int kRuns = 20;

void BM_OpenPane(benchmark::State& state) {
    BackgroundTask tasks{4};
    paneSettings();
    Figures ui;
    Figures wall;
    Figures whole;
    double firstUi = 0;
    double firstWall = 0;
    double grownKb = 0;
    std::size_t built = 0;
    int paints = 0;
    for (auto _ : state) {
        // The process's first opening also pays what any first window pays (fonts, style): it
        // is reported apart, and the figures are those of the openings after it.
        for (int run = 0; run <= kRuns; ++run) {
            // The pane as staff open it: built, shown, scanned, the day's first screen painted.
            const double rssBefore = statusKb("VmRSS");
            const PaintCounter counter;
            const auto started = std::chrono::steady_clock::now();
            const double cpu = threadMillis();
            std::optional<ProfiledStep> profiled(std::in_place);
            auto pane = std::make_unique<Pane>(tasks);
            pane->firstScreen();
            profiled.reset();
            const double uiTime = threadMillis() - cpu;
            const double wallTime = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            paints = counter.paints;
            // Then the details of the codes land and show: the whole opening's UI time.
            pane->settle();
            if (run == 0) {
                firstUi = uiTime;
                firstWall = wallTime;
                grownKb = statusKb("VmRSS") - rssBefore;
            } else {
                ui.samples.push_back(uiTime);
                wall.samples.push_back(wallTime);
                whole.samples.push_back(threadMillis() - cpu);
            }
            built = pane->view->column().builtCount();
            pane.reset();
            paintChanges();
        }
    }
    ui.report(state, "ui");
    wall.report(state, "wall");
    whole.report(state, "ui_with_details");
    state.counters["first_open_ui_ms"] = firstUi;
    state.counters["first_open_wall_ms"] = firstWall;
    state.counters["paints"] = paints;
    state.counters["codes"] = static_cast<double>(kCodes);
    state.counters["rows_built"] = static_cast<double>(built);
    state.counters["first_open_rss_growth_kb"] = grownKb;
}
BENCHMARK(BM_OpenPane)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state) {
    BackgroundTask tasks{4};
    const auto pane = settledPane(tasks);
    Figures ui;
    std::size_t built = 0;
    int leastPaints = std::numeric_limits<int>::max();
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            // Typing a first character and deleting it: every code holds a "0" or none does.
            const QString text = run % 2 == 0 ? QStringLiteral("0") : QString();
            const PaintCounter counter;
            const double cpu = threadMillis();
            {
                const ProfiledStep profiled;
                pane->view->setFilter(text);
                paintChanges();
            }
            ui.samples.push_back(threadMillis() - cpu);
            leastPaints = std::min(leastPaints, counter.paints);
            built = std::max(built, pane->view->column().builtCount());
        }
    }
    ui.report(state, "ui");
    state.counters["most_rows_built"] = static_cast<double>(built);
    state.counters["least_paints"] = leastPaints;
}
BENCHMARK(BM_FilterKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ChangedRescan(benchmark::State& state) {
    BackgroundTask tasks{4};
    const auto pane = settledPane(tasks);
    auto& d = day();
    Figures ui;
    int leastPaints = std::numeric_limits<int>::max();
    const auto base = std::chrono::system_clock::now() - std::chrono::hours(4);
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            // A new photo of a code on screen, or a new code before every other: the day changed.
            offUiThread([&] {
                if (run % 2 == 0) {
                    d.addPhoto(d.codes[static_cast<std::size_t>(run) % 3] + "_x" + std::to_string(run) + ".jpg",
                               base + std::chrono::hours(1) + std::chrono::seconds(run));
                } else {
                    d.addPhoto("NEW" + std::to_string(run) + "_1.jpg", base + std::chrono::seconds(run));
                }
                d.images->buildIndex();
            });
            // The UI thread's CPU from the start of the scan to the changed screen painted, its
            // details landed too; the scan runs on the pool meanwhile while the thread sleeps.
            const PaintCounter counter;
            const double cpu = threadMillis();
            {
                const ProfiledStep profiled;
                pane->view->scanDay();
                pane->settle();
            }
            ui.samples.push_back(threadMillis() - cpu);
            leastPaints = std::min(leastPaints, counter.paints);
        }
    }
    ui.report(state, "ui");
    state.counters["rows_built"] = static_cast<double>(pane->view->column().builtCount());
    state.counters["least_paints"] = leastPaints;
}
BENCHMARK(BM_ChangedRescan)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PaintDayScreen(benchmark::State& state) {
    BackgroundTask tasks{4};
    const auto pane = settledPane(tasks);
    auto& scroll = pane->scroll();
    const double rssBefore = statusKb("VmRSS");
    // Every screen of the day once, each painted and its thumbnails loaded and painted.
    for (int value = 0; value <= scroll.maximum(); value += 600) {
        scroll.setValue(value);
        paintChanges();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (pane->view->thumbnails().loading() == 0) loop.quit();
        });
        poll.start(2);
        QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
        loop.exec();
        paintChanges();
    }
    const double rssAfterDay = statusKb("VmRSS");
    int value = 0;
    for (auto _ : state) {
        // A screen on: what scrolled in is painted, the rest moved.
        value = (value + 600) % (scroll.maximum() + 1);
        scroll.setValue(value);
        paintChanges();
    }
    // After every screen of the day: what stays is a few screens' worth, not the day's.
    state.counters["thumbnails_kept"] = static_cast<double>(pane->view->thumbnails().size());
    state.counters["rows_built"] = static_cast<double>(pane->view->column().builtCount());
    state.counters["day_scrolled_rss_growth_kb"] = rssAfterDay - rssBefore;
    state.counters["peak_rss_kb"] = statusKb("VmHWM");
}
BENCHMARK(BM_PaintDayScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return mevo::bench::runOffscreenBenchmarks(argc, argv); }
