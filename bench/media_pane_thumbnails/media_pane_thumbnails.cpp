// The Media Library pane over a folder of 500 large images (a third each 4000 x 3000 JPEG,
// PNG and TIFF): listing the folder alone, then the pane from its first appearance until
// every tile's thumbnail is decoded, as staff scrolling through the whole grid would see it.
// The peak resident set of the process is reported after each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <string>
#include <vips/vips8>

#include "../BenchScratch.h"
#include "../BenchSize.h"
#include "../OffscreenBenchMain.h"
#include "platform/Vips.h"
#include "services/media/KioskFolderImages.h"
#include "ui/common/BackgroundTask.h"
#include "ui/themebuilder/KioskImageGrid.h"
#include "ui/themebuilder/MediaLibraryPane.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;

// VmHWM of /proc/self/status, in MiB.
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// One original per format; the rest are hard links to them, so the disk holds three files
// while every name still decodes on its own.
struct ImageFolder {
    bench::ScratchFolder scratch{"mevo-media-pane"};
    fs::path kiosk = scratch.root / "Kiosk";
    fs::path folder = kiosk / "Uncategorized";
    int count = bench::sized(500, 12);

    ImageFolder() {
        fs::create_directories(folder);
        const QSize size = bench::smoke() ? QSize(400, 300) : QSize(4000, 3000);
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor(30, 90, 160));
        gradient.setColorAt(1, QColor(200, 120, 40));
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 40; ++i)
            painter.fillRect(QRect(i * size.width() / 40, (i * 37) % size.height(), size.width() / 50, size.height() / 8),
                             QColor((i * 53) % 255, (i * 97) % 255, (i * 31) % 255));
        painter.end();
        const char* formats[] = {"jpg", "png", "tiff"};
        image.save(QString::fromStdString((scratch.root / "original.jpg").string()), nullptr, 90);
        image.save(QString::fromStdString((scratch.root / "original.png").string()));
        // Qt may lack a TIFF writer; libvips has one.
        startVips();
        vips::VImage::new_from_file((scratch.root / "original.png").c_str())
            .write_to_file((scratch.root / "original.tiff").c_str());
        for (int i = 0; i < count; ++i) {
            const char* format = formats[i % 3];
            char name[32];
            std::snprintf(name, sizeof name, "image-%03d.%s", i, format);
            fs::create_hard_link(scratch.root / (std::string("original.") + format), folder / name);
        }
    }
};

void BM_ListFolder(benchmark::State& state) {
    ImageFolder images;
    const KioskFolderImages files(images.kiosk);
    for (auto _ : state) {
        auto listed = files.images(images.folder);
        if (static_cast<int>(listed.size()) != images.count) state.SkipWithError("listing incomplete");
        benchmark::DoNotOptimize(listed.data());
    }
    state.counters["images"] = images.count;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_PaneThumbnails(benchmark::State& state) {
    ImageFolder images;
    BackgroundTask tasks(4);
    for (auto _ : state) {
        MediaLibraryPane pane(images.kiosk, true, tasks, nullptr, nullptr);
        pane.resize(900, 600);
        pane.show();
        auto* grid = pane.findChild<QListView*>("mediaImageGrid");
        auto* model = grid->model();
        while (model->rowCount() < images.count) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Every tile asked for, as scrolling to the end would; then until each one is in.
        int ready = 0;
        QElapsedTimer waited;
        waited.start();
        while (ready < images.count) {
            if (waited.elapsed() > 300'000) {
                state.SkipWithError("thumbnails missing after 300 s");
                break;
            }
            ready = 0;
            for (int row = 0; row < images.count; ++row) {
                if (!model->index(row, 0).data(KioskImageListModel::ThumbnailRole).value<QImage>().isNull()) ++ready;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    state.counters["images"] = images.count;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_PaneThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return mevo::bench::runOffscreenBenchmarks(argc, argv); }
