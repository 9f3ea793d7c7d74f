// The kiosk monitor's work per frame and per second: decoding a kiosk's 1920 x 1080 upload
// (JPEG and PNG) to a card's width in colour and grey, as every mirrored frame is, and one
// one-second tick of the pane with 20 kiosk cards shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <memory>
#include <thread>

#include "../OffscreenBenchMain.h"
#include "platform/AppPaths.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/SettingsWriter.h"
#include "ui/operations/KioskFrameDecoder.h"
#include "ui/operations/KioskMonitorView.h"
#include "ui/pane/PaneContext.h"

namespace {

using namespace mevo;

constexpr int kCardWidth = 480;

ImageBytes upload(const char* format) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(200, 120, 40));
    painter.fillRect(image.rect(), gradient);
    for (int index = 0; index < 12; ++index)
        painter.fillRect(QRect(80 + index * 150, 500, 120, 120), QColor(240, 240, 240 - index * 15));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return makeImageBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void decodeToCard(benchmark::State& state, const char* format, bool grey) {
    const auto bytes = upload(format);
    for (auto _ : state) {
        QImage image = KioskFrameDecoder::decode(bytes, {kCardWidth, 0});
        if (grey) image = KioskFrameDecoder::greyscale(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::to_string(bytes->size() / 1024) + " KiB upload");
}
void BM_DecodeJpegColour(benchmark::State& state) { decodeToCard(state, "JPEG", false); }
void BM_DecodeJpegGrey(benchmark::State& state) { decodeToCard(state, "JPEG", true); }
void BM_DecodePngColour(benchmark::State& state) { decodeToCard(state, "PNG", false); }
void BM_DecodePngGrey(benchmark::State& state) { decodeToCard(state, "PNG", true); }
BENCHMARK(BM_DecodeJpegColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngGrey)->Unit(benchmark::kMillisecond);

// The pane over a state on its own main loop, as the desktop app runs it.
struct Monitor {
    MainLoop loop;
    std::shared_ptr<AppState> appState = std::make_shared<AppState>();
    std::thread thread{[this] {
        appState->adoptCurrentThread();
        loop.run();
    }};
    BackgroundTask tasks{2};
    ServiceSet services;
    std::unique_ptr<SettingsWriter> writer;
    std::unique_ptr<AppStateModel> model;
    std::unique_ptr<KioskMonitorView> view;

    Monitor() {
        services.settings = std::make_shared<AppSettings>(SettingsStore::inMemory(), AppPaths::fromEnvironment());
        services.appState = appState;
        services.mainLoop = &loop;
        writer = std::make_unique<SettingsWriter>(services.settings, tasks);
        model = std::make_unique<AppStateModel>(loop, appState, systemClock());
        loop.call([this] {
            const auto now = systemClock()->now();
            std::map<std::string, KioskSession> sessions;
            for (int index = 0; index < 20; ++index) {
                const std::string id = "Kiosk-" + std::to_string(index + 1);
                // Every third one stale, so the tick dims some and greys their frames.
                sessions[id] = KioskSession{id, "AB12", "browse", {{"Print 4x6", 2, 4.5}}, 9,
                                            now - std::chrono::seconds(index % 3 == 0 ? 300 : 10)};
            }
            appState->setKioskSessions(std::move(sessions));
        });
        PaneContext context;
        context.model = model.get();
        context.services = services;
        context.tasks = &tasks;
        context.settingsWriter = writer.get();
        view = std::make_unique<KioskMonitorView>(context);
        view->resize(1200, 900);
        view->show();
        while (view->cardOrder().size() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~Monitor() {
        view.reset();
        model.reset();
        tasks.drain();
        loop.stop();
        thread.join();
    }
};

void BM_TickWithTwentyCards(benchmark::State& state) {
    Monitor monitor;
    for (auto _ : state) {
        monitor.view->tick();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TickWithTwentyCards)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return mevo::bench::runOffscreenBenchmarks(argc, argv); }
