// The theme builder's screen preview, offscreen: building its item list and painting it into
// a 1280 x 720 image per screen with artwork on every element and the decoded images already
// in memory (a hover repaint), and the cold decode of a 4000 x 3000 JPEG for a full-screen
// element. Then each screen that has a mock, without artwork (every element in its standard
// look), rebuilt and painted; and one step of dragging the marketing prompt's e-mail form,
// the work done at pointer rate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <memory>
#include <string_view>

#include "../OffscreenBenchMain.h"
#include "models/themebuilder/PreviewSlotLayout.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace {

using namespace mevo;

// The suffix of `name` picks the file format, as save() is given none. The painter must end before
// the save, and the file lives only as long as `dir`.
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

Theme benchTheme() {
    Theme theme;
    theme.primary = "#1B5E20";
    theme.accent = "#FFC107";
    theme.background = "#101418";
    theme.cartBarNote = "Prints ready in 5 minutes";
    return theme;
}

// Members are destroyed in reverse order: the widget goes before the task runner it was built on,
// and the folder with the artwork files goes last.
struct Preview {
    QTemporaryDir dir;
    BackgroundTask tasks{2};
    std::unique_ptr<AdvancedScreenPreview> widget = std::make_unique<AdvancedScreenPreview>(tasks);
    std::map<std::string, QString> artwork;

    Preview() {
        widget->resize(1280, 720);
        widget->setTheme(benchTheme());
        for (const auto& [key, size] : ScreenArtworkCatalog::slotSizes())
            artwork[key] = writeArtwork(dir, QString::fromStdString(key) + ".png", QSize(size.width, size.height));
        widget->setSlotImageLocations(artwork);
    }
    void show(const ScreenArtworkCatalog::BuilderScreen& screen) {
        widget->setScreen(screen);
        widget->setSlotImageLocations(artwork);
        // Runs the event loop until the widget has no load pending, so the timed repaints that
        // follow don't wait for decoding.
        while (widget->pendingImageLoads() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
};

void BM_WarmRepaint(benchmark::State& state) {
    // The benchmark's argument is an index into the builder's screens, so there must be at least
    // eleven, and each needs a slot to select.
    const auto& screen = ScreenArtworkCatalog::builderScreens()[static_cast<std::size_t>(state.range(0))];
    Preview preview;
    preview.show(screen);
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    // Alternates between the first slot and none, so each pass really changes the selection.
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

// An unknown key gives the first screen instead of an error. BM_MockedScreen labels its result
// with the key of the screen it really drew, so a fallback shows there.
const ScreenArtworkCatalog::BuilderScreen& screenFor(std::string_view key) {
    for (const auto& screen : ScreenArtworkCatalog::builderScreens())
        if (screen.key == key) return screen;
    return ScreenArtworkCatalog::builderScreens().front();
}

constexpr std::array<std::string_view, 8> kMockedScreens = {"selectPackage", "preview", "edit", "orderSummary",
                                                            "common", "initialEmail", "digitalDownload", "codeEntry"};

void BM_MockedScreen(benchmark::State& state) {
    const auto& screen = screenFor(kMockedScreens[static_cast<std::size_t>(state.range(0))]);
    BackgroundTask tasks{1};
    AdvancedScreenPreview preview(tasks);
    preview.resize(1280, 720);
    preview.setScreen(screen);
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    Theme theme = benchTheme();
    // The form's position goes 0.42, 0.4, 0.42 and so on, so setTheme() gets a changed theme at
    // every pass.
    bool flip = false;
    for (auto _ : state) {
        // A draft edit: the whole list is rebuilt, the mock with it.
        theme.emailFormY = flip ? 0.4 : 0.42;
        flip = !flip;
        preview.setTheme(theme);
        QPainter painter(&target);
        preview.render(&painter);
    }
    state.SetLabel(screen.key);
}
// DenseRange() includes both ends, so eight screens run as 0 to 7, and a new entry in the list is
// picked up by itself.
BENCHMARK(BM_MockedScreen)->DenseRange(0, static_cast<int>(kMockedScreens.size()) - 1)->Unit(benchmark::kMicrosecond);

// Follows Qt's rule for mouse events: a move names no button but has the left one held, and a
// release names the left one but no longer holds it. sendEvent() returns after the event is
// handled, so the work of a move falls inside the timing.
void sendMouse(QWidget& widget, QEvent::Type type, const QPointF& point) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget.mapToGlobal(point), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void BM_EmailFormDragStep(benchmark::State& state) {
    BackgroundTask tasks{1};
    AdvancedScreenPreview preview(tasks);
    preview.resize(1280, 720);
    preview.setTheme(benchTheme());
    preview.setScreen(screenFor("initialEmail"));
    int reported = 0;
    preview.setEmailFormPositionChanged([&](double, double) { ++reported; });
    // Stays at (0, 0) when no item matches; with several matches the last one counts.
    QPointF start;
    for (const auto& item : preview.sceneItems())
        if (item.part == "emailForm" && item.kind == SceneItemKind::shape) start = item.rect.center();
    sendMouse(preview, QEvent::MouseButtonPress, start);
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    // Runs 7, 14 and so on to 203, falls back to 10, then climbs to 206 and back again, so no two
    // moves in a row go to the same point.
    double dx = 0;
    for (auto _ : state) {
        // One pointer movement: the drag state, the scene rebuilt, one paint.
        dx = dx >= 200 ? 10 : dx + 7;
        sendMouse(preview, QEvent::MouseMove, start + QPointF(dx, dx / 3));
        QPainter painter(&target);
        preview.render(&painter);
    }
    // One press and one release enclose all the moves, so exactly one report is expected; none, or
    // one per move, marks the run as failed.
    sendMouse(preview, QEvent::MouseButtonRelease, start + QPointF(dx, dx / 3));
    if (reported != 1) state.SkipWithError("the drag did not end in one report");
}
BENCHMARK(BM_EmailFormDragStep)->Unit(benchmark::kMicrosecond);

void BM_ColdFullScreenDecode(benchmark::State& state) {
    QTemporaryDir dir;
    // Written once before the loop, so only the decoding is timed.
    const QString path = writeArtwork(dir, "photo.jpg", QSize(4000, 3000));
    for (auto _ : state) {
        const QImage image = ScaledImageLoader::decode(path, QSize(1280, 720), ImageFit::fillCrop);
        // Keeps the compiler from treating the decoded pixels as unused.
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ColdFullScreenDecode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return mevo::bench::runOffscreenBenchmarks(argc, argv); }
