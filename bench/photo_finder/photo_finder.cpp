// The photo finder: one day scan with the details of 500 codes on a season-sized kiosk.db
// (the browse of their 3,000 photos, the hero table, and each code's e-mail, packages and
// views), a 1920 px thumbnail decoded scaled to the largest tile beside a full decode (with
// the bytes each keeps), and a 3,000-photo day: building its 500 code sections and painting
// one screen of it while scrolling.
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
#include <chrono>
#include <memory>

#include "../BenchScratch.h"
#include "../OffscreenBenchMain.h"
#include "../SeasonDatabase.h"
#include "platform/LocaleFormat.h"
#include "services/database/CodeDetails.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"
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
    std::string folder = "06-30-2024";

    Day() {
        const auto file = season::seasonDatabase(kDataFolder);
        database = std::make_shared<DatabaseService>(AppPaths::underHome(file.parent_path()), file);
        codes = seasonCodes();
        ImageServiceConfig config;
        config.imagesFolder = scratch.root / "images";
        config.cacheBase = scratch.root / ".cache";
        config.watchFolder = false;
        const std::string bytes = jpeg(96, 64);
        const auto base = std::chrono::system_clock::now() - std::chrono::hours(3);
        for (std::size_t c = 0; c < codes.size(); ++c) {
            for (int n = 0; n < kPhotosPerCode; ++n) {
                const auto path = config.imagesFolder / folder / (codes[c] + "_" + std::to_string(n + 1) + ".jpg");
                std::filesystem::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary) << bytes;
                const auto taken = base + std::chrono::seconds(static_cast<int>(c) * 20 + n);
                std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(
                                                           std::chrono::time_point_cast<std::chrono::system_clock::duration>(taken)));
            }
        }
        images = std::make_shared<ImageService>(config);
        images->buildIndex();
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

// The pane over the day, shown offscreen, scanned, every thumbnail loaded.
struct Pane {
    BackgroundTask tasks{4};
    std::shared_ptr<AppSettings> settings;
    std::unique_ptr<PhotoFinderView> view;

    Pane() {
        auto& d = day();
        settings = AppSettings::open(AppPaths::underHome(d.scratch.root));
        (void)settings->set("imageDateFolderFormat", "MM-dd-yyyy");
        PaneContext context;
        context.services.images = d.images;
        context.services.settings = settings;
        context.tasks = &tasks;
        view = std::make_unique<PhotoFinderView>(context);
        view->setDelaySource([](auto, QObject*, auto) {});
        view->resize(1200, 900);
        view->show();
        view->setDate(QDate(2024, 6, 30));
        waitFor([&] { return !view->isScanning() && view->browse(); });
    }
    template <typename Condition>
    static void waitFor(Condition done) {
        for (int n = 0; n < 60000 && !done(); ++n) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
    QScrollBar& scroll() { return *view->findChild<QScrollArea*>("groupsPage")->verticalScrollBar(); }
};

void BM_BuildDaySections(benchmark::State& state) {
    Pane pane;
    bool filtered = false;
    for (auto _ : state) {
        // Every code holds a letter the filter keeps: each change rebuilds all sections.
        pane.view->setFilter(filtered ? QString() : QStringLiteral("0"));
        filtered = !filtered;
        QCoreApplication::processEvents();
    }
    state.counters["photos"] = static_cast<double>(kCodes * kPhotosPerCode);
}
BENCHMARK(BM_BuildDaySections)->Unit(benchmark::kMillisecond);

void BM_PaintDayScreen(benchmark::State& state) {
    Pane pane;
    auto& scroll = pane.scroll();
    // Every screen once, so each tile's thumbnail is in memory before timing.
    QImage warm(pane.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (int value = 0; value <= scroll.maximum(); value += 600) {
        scroll.setValue(value);
        pane.view->render(&warm);
        QCoreApplication::processEvents();
    }
    Pane::waitFor([&] { return pane.view->thumbnails().size() >= static_cast<std::size_t>(kCodes * kPhotosPerCode); });
    QImage target(pane.view->size(), QImage::Format_ARGB32_Premultiplied);
    int value = 0;
    for (auto _ : state) {
        value = (value + 600) % (scroll.maximum() + 1);
        scroll.setValue(value);
        QPainter painter(&target);
        pane.view->render(&painter);
    }
    state.counters["thumbnails"] = static_cast<double>(pane.view->thumbnails().size());
}
BENCHMARK(BM_PaintDayScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return mevo::bench::runOffscreenBenchmarks(argc, argv); }
