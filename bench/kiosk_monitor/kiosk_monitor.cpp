// The kiosk monitor's work per frame and per second: decoding a kiosk's 1920 x 1080 upload
// (JPEG and PNG) to a card's width in colour and grey, as every mirrored frame is, one
// one-second tick of the pane with 20 kiosks reporting, opening the pane with 20, 60 and
// 1,000 live kiosks (UI-thread time, median and worst of 20 opens), and 1,000 kiosks
// reporting 80 times a second into the open pane (the longest the UI thread is kept busy).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <numeric>
#include <vector>

#include "../BenchSize.h"
#include "../OffscreenBenchMain.h"
#include "platform/AppPaths.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "models/KioskSessionReport.h"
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

// This thread's CPU time in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs what is posted to the UI thread until nothing is left.
void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

KioskSession sessionOf(int index, Clock::TimePoint now) {
    const std::string id = "Kiosk-" + std::to_string(index + 1);
    // Every third one stale, so the tick dims some and greys their frames.
    return KioskSession{id, "AB12", "browse", {{"Print 4x6", 2, 4.5}}, 9,
                        now - std::chrono::seconds(index % 3 == 0 ? 300 : 10)};
}

// The state of `kiosks` live kiosks, each with a mirrored frame, on its own main loop as the
// desktop app runs it, and the views' model of it.
struct Venue {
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

    explicit Venue(int kiosks) {
        services.settings = std::make_shared<AppSettings>(SettingsStore::inMemory(), AppPaths::fromEnvironment());
        services.appState = appState;
        services.mainLoop = &loop;
        writer = std::make_unique<SettingsWriter>(services.settings, tasks);
        model = std::make_unique<AppStateModel>(loop, appState, systemClock());
        const auto frame = upload("JPEG");
        loop.call([this, kiosks, frame] {
            const auto now = systemClock()->now();
            std::map<std::string, KioskSession> sessions;
            std::map<std::string, KioskScreenshot> screenshots;
            for (int index = 0; index < kiosks; ++index) {
                auto session = sessionOf(index, now);
                screenshots[session.kioskId] = KioskScreenshot{frame, now};
                sessions[session.kioskId] = std::move(session);
            }
            appState->setKioskSessions(std::move(sessions));
            appState->setKioskScreenshots(std::move(screenshots));
        });
        // The model holds what the pane opens on, as it does long before staff open it.
        const auto wanted = static_cast<std::size_t>(kiosks);
        while (model->state().kioskSessions.size() < wanted || model->state().kioskScreenshots.size() < wanted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~Venue() {
        model.reset();
        tasks.drain();
        loop.stop();
        thread.join();
    }
    PaneContext context() {
        PaneContext context;
        context.model = model.get();
        context.services = services;
        context.tasks = &tasks;
        context.settingsWriter = writer.get();
        return context;
    }
    std::unique_ptr<KioskMonitorView> open() {
        auto view = std::make_unique<KioskMonitorView>(context());
        view->resize(800, 600);
        view->show();
        settle();
        view->repaint();
        return view;
    }
};

// The pane opened as staff switch to it, 20 times: UI-thread wall and CPU time of each open
// (construction, first layout and paint), median and worst.
void BM_OpenPane(benchmark::State& state) {
    const int kiosks = static_cast<int>(state.range(0));
    Venue venue(kiosks);
    const int kOpens = bench::sized(20, 1);
    std::vector<double> wall;
    std::vector<double> cpu;
    std::size_t cards = 0;
    for (auto _ : state) {
        for (int open = 0; open < kOpens; ++open) {
            const double wallStart = wallMs();
            const double cpuStart = threadCpuMs();
            auto view = venue.open();
            cpu.push_back(threadCpuMs() - cpuStart);
            wall.push_back(wallMs() - wallStart);
            cards = view->findChildren<QWidget*>("kioskCard").size();
            view.reset();
            venue.tasks.drain();
            settle();
        }
        state.SetIterationTime(std::accumulate(wall.begin(), wall.end(), 0.0) / 1e3 / kOpens);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["wall_median_ms"] = median(wall);
    state.counters["wall_worst_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["cpu_median_ms"] = median(cpu);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["cards_built"] = static_cast<double>(cards);
}
BENCHMARK(BM_OpenPane)
    ->Arg(20)
    ->Arg(60)
    ->Arg(bench::sized(1000, 3))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 1,000 kiosks reporting 80 times a second in all for 5 s into the open pane: the longest
// stretch of UI-thread CPU spent at once (one round of the event loop) and the share of the
// time the UI thread was busy.
void BM_ReportsIntoOpenPane(benchmark::State& state) {
    const int kiosks = static_cast<int>(state.range(0));
    const int perSecond = static_cast<int>(state.range(1));
    const auto kFor = std::chrono::milliseconds(bench::sized(5000, 50));
    Venue venue(kiosks);
    auto view = venue.open();
    double worst = 0;
    double busy = 0;
    for (auto _ : state) {
        std::atomic<bool> done = false;
        std::thread feeder([&] {
            const auto gap = std::chrono::microseconds(1'000'000 / perSecond);
            const auto end = std::chrono::steady_clock::now() + kFor;
            int sent = 0;
            for (auto next = std::chrono::steady_clock::now(); next < end; next += gap) {
                std::this_thread::sleep_until(next);
                KioskSessionReport report;
                report.kioskId = "Kiosk-" + std::to_string(sent % kiosks + 1);
                report.screen = sent % 2 ? "browse" : "checkout";
                report.items = {{"Print 4x6", 1 + sent % 3, 4.5}};
                report.total = 4.5 * (1 + sent % 3);
                ++sent;
                venue.loop.post([appState = venue.appState, report] { appState->updateKioskSession(report); });
            }
            done = true;
            // Wakes the UI thread's wait below.
            QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
        });
        const double wallStart = wallMs();
        while (!done) {
            const double cpuStart = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const double spent = threadCpuMs() - cpuStart;
            worst = std::max(worst, spent);
            busy += spent;
        }
        const double elapsed = wallMs() - wallStart;
        feeder.join();
        state.SetIterationTime(elapsed / 1e3);
        state.counters["busy_percent"] = 100.0 * busy / elapsed;
    }
    state.counters["worst_block_ms"] = worst;
    view.reset();
    venue.tasks.drain();
}
BENCHMARK(BM_ReportsIntoOpenPane)
    ->Args({bench::sized(1000, 3), 80})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The pane over a state on its own main loop, as the desktop app runs it.
struct Monitor {
    Venue venue{20};
    std::unique_ptr<KioskMonitorView> view = venue.open();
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
