// The theme builder's screen preview, offscreen: building its item list and painting it into
// a 1280 x 720 image per screen with artwork on every element and the decoded images already
// in memory (a hover repaint), and the cold decode of a 4000 x 3000 JPEG for a full-screen
// element.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "../OffscreenBenchMain.h"
#include "models/themebuilder/PreviewSlotLayout.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace {

using namespace mevo;

QString writeArtwork(const QTemporaryDir& dir, const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(40, 90, 160));
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(230, 180, 40));
    painter.end();
    const QString path = dir.filePath(name);
    image.save(path, nullptr, 90);
    return path;
}

struct Preview {
    QTemporaryDir dir;
    BackgroundTask tasks{2};
    std::unique_ptr<AdvancedScreenPreview> widget = std::make_unique<AdvancedScreenPreview>(tasks);
    std::map<std::string, QString> artwork;

    Preview() {
        widget->resize(1280, 720);
        Theme theme;
        theme.primary = "#1B5E20";
        theme.accent = "#FFC107";
        theme.background = "#101418";
        widget->setTheme(theme);
        for (const auto& [key, size] : ScreenArtworkCatalog::slotSizes())
            artwork[key] = writeArtwork(dir, QString::fromStdString(key) + ".png", QSize(size.width, size.height));
        widget->setSlotImageLocations(artwork);
    }
    void show(const ScreenArtworkCatalog::BuilderScreen& screen) {
        widget->setScreen(screen);
        widget->setSlotImageLocations(artwork);
        while (widget->pendingImageLoads() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
};

void BM_WarmRepaint(benchmark::State& state) {
    const auto& screen = ScreenArtworkCatalog::builderScreens()[static_cast<std::size_t>(state.range(0))];
    Preview preview;
    preview.show(screen);
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    bool hovered = false;
    for (auto _ : state) {
        // A hover change rebuilds the list; the images come from memory.
        preview.widget->setSelectedSlot(hovered ? std::optional<std::string>() : screen.slotKeys.front());
        hovered = !hovered;
        QPainter painter(&target);
        preview.widget->render(&painter);
    }
    state.SetLabel(screen.key);
}
BENCHMARK(BM_WarmRepaint)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

void BM_ColdFullScreenDecode(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeArtwork(dir, "photo.jpg", QSize(4000, 3000));
    for (auto _ : state) {
        const QImage image = ScaledImageLoader::decode(path, QSize(1280, 720), ImageFit::fillCrop);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ColdFullScreenDecode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return mevo::bench::runOffscreenBenchmarks(argc, argv); }
