// The state bridge under a busy venue: 10,000 answered requests a second reported as the
// server reports them (a batch through AppState::recordRequests every 5 ms) and 30 kiosk
// screenshots a second, with the desktop's AppStateModel following on a Qt thread.
// Prints the main loop's cost per change with and without the bridge subscribed, the
// deliveries the UI thread receives a second, and the delivery latency.
//
//   bench_appstate_bridge [seconds]   (default 5; run pinned: taskset -c 2-7)
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/MainLoop.h"
#include "state/AppState.h"
#include "ui/common/AppStateModel.h"

namespace {

using namespace mevo;
using Clock = std::chrono::steady_clock;

// With the 5 ms interval this makes batches of 10,000 * 5 / 1000 = 50 entries.
constexpr int kRequestsPerSecond = 10'000;
constexpr auto kFlushInterval = std::chrono::milliseconds(5);
constexpr int kScreenshotsPerSecond = 30;
constexpr int kKiosks = 10;

// Makes the load on the main loop's thread: start() and the timer handlers run there, so the
// counters need no lock. The handlers hold `this`, so the object must outlive the waits.
struct Feed {
    MainLoop& loop;
    AppState& state;
    asio::steady_timer requests{loop.context()};
    asio::steady_timer screenshots{loop.context()};
    Clock::time_point end;
    double requestNanos = 0;  // main-loop time inside recordRequests, observers included
    double screenshotNanos = 0;
    long requestBatches = 0;
    long screenshotCount = 0;
    ImageBytes image = makeImageBytes(std::vector<std::uint8_t>(60 * 1024, 0xab));  // a small JPEG's size

    void start(std::chrono::seconds length) {
        // Set first, because both calls below check it and send nothing once it has passed.
        end = Clock::now() + length;
        flushRequests();
        sendScreenshot();
    }
    void flushRequests() {
        if (Clock::now() >= end) return;
        std::vector<RequestLogEntry> batch(kRequestsPerSecond * kFlushInterval.count() / 1000);
        // System time, since the receiving side subtracts it from system time to get the latency.
        // The costs use the steady clock, which never jumps.
        const auto now = std::chrono::system_clock::now();
        for (auto& entry : batch) entry = RequestLogEntry{"", now, "GET", "/status", 200};
        // Taken after the batch is built, so only recordRequests() is counted.
        const auto before = Clock::now();
        state.recordRequests(std::move(batch));
        requestNanos += std::chrono::duration<double, std::nano>(Clock::now() - before).count();
        ++requestBatches;
        requests.expires_after(kFlushInterval);
        requests.async_wait([this](const std::error_code& error) {
            // A cancelled wait arrives here with an error, which ends the chain.
            if (!error) flushRequests();
        });
    }
    void sendScreenshot() {
        if (Clock::now() >= end) return;
        const auto before = Clock::now();
        // Goes round K0 to K9, so at 30 a second a kiosk gets a new picture about three times a
        // second.
        state.setScreenshot("K" + std::to_string(screenshotCount % kKiosks), image);
        screenshotNanos += std::chrono::duration<double, std::nano>(Clock::now() - before).count();
        ++screenshotCount;
        screenshots.expires_after(std::chrono::microseconds(1'000'000 / kScreenshotsPerSecond));
        screenshots.async_wait([this](const std::error_code& error) {
            if (!error) sendScreenshot();
        });
    }
};

struct Run {
    double requestNanosPerChange = 0;
    double screenshotNanosPerChange = 0;
    long requestDeliveries = 0;
    long screenshotDeliveries = 0;
    std::vector<double> requestLatencyMs;
    std::vector<double> screenshotLatencyMs;
};

// One measurement on a fresh loop and state, with the calling thread as the UI thread. Without the
// bridge only the costs are filled in; the deliveries stay at zero.
Run runOnce(std::chrono::seconds length, bool withBridge) {
    MainLoop loop;
    auto state = std::make_shared<AppState>();
    std::thread thread([&] {
        state->adoptCurrentThread();
        loop.run();
    });
    Run run;
    std::unique_ptr<AppStateModel> model;
    if (withBridge) {
        model = std::make_unique<AppStateModel>(loop, state, systemClock());
        QObject::connect(model.get(), &AppStateModel::changed, [&](AppState::Property property) {
            const auto now = std::chrono::system_clock::now();
            const auto& snapshot = model->state();
            // Latency goes by the last log entry, so when one delivery covers several batches the
            // earlier ones are not measured.
            if (property == AppState::Property::requestLog && !snapshot.requestLog.empty()) {
                ++run.requestDeliveries;
                run.requestLatencyMs.push_back(
                    std::chrono::duration<double, std::milli>(now - snapshot.requestLog.back().timestamp).count());
            } else if (property == AppState::Property::kioskScreenshots && !snapshot.kioskScreenshots.empty()) {
                ++run.screenshotDeliveries;
                auto latest = snapshot.kioskScreenshots.begin()->second.updatedAt;
                // The signal tells the property but not the kiosk, so the latest time among them
                // stands for the change.
                for (const auto& [id, shot] : snapshot.kioskScreenshots) latest = std::max(latest, shot.updatedAt);
                run.screenshotLatencyMs.push_back(std::chrono::duration<double, std::milli>(now - latest).count());
            }
        });
        // Let the bridge subscribe and deliver the empty state first.
        QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // Keeps whatever arrived during the 100 ms warm-up out of the figures.
        run.requestDeliveries = run.screenshotDeliveries = 0;
        run.requestLatencyMs.clear();
        run.screenshotLatencyMs.clear();
    }
    Feed feed{loop, *state};
    loop.post([&] { feed.start(length); });
    // Runs 200 ms longer than the load, so the last deliveries can still arrive.
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(length) + std::chrono::milliseconds(200),
                       [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // Done on the loop's own thread, because an asio timer must not be used from two threads at
    // once.
    loop.call([&] {
        feed.requests.cancel();
        feed.screenshots.cancel();
    });
    // The model goes while the loop it was given still runs. The feed's figures are read only
    // after the join, when no thread can still be writing them.
    model.reset();
    loop.stop();
    thread.join();
    // The 1 avoids a division by zero when nothing was sent.
    run.requestNanosPerChange = feed.requestNanos / std::max(1L, feed.requestBatches);
    run.screenshotNanosPerChange = feed.screenshotNanos / std::max(1L, feed.screenshotCount);
    return run;
}

// Sorts its own copy and takes index p * n, held to the last one: of 200 values, 0.99 gives index
// 198 and 1.0 gives 199, the largest. Without values the result is 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to 1 second.
    const std::chrono::seconds length(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
    // Both runs carry the same load, so the difference in main-loop cost is what the bridge adds.
    const Run base = runOnce(length, false);
    const Run bridged = runOnce(length, true);
    const double seconds = static_cast<double>(length.count());
    std::printf("load: %d requests/s in %lld ms batches, %d screenshots/s, %lld s\n", kRequestsPerSecond,
                static_cast<long long>(kFlushInterval.count()), kScreenshotsPerSecond,
                static_cast<long long>(length.count()));
    std::printf("main loop per request batch:  %8.1f us without the bridge, %8.1f us with it\n",
                base.requestNanosPerChange / 1000, bridged.requestNanosPerChange / 1000);
    std::printf("main loop per screenshot:     %8.1f us without the bridge, %8.1f us with it\n",
                base.screenshotNanosPerChange / 1000, bridged.screenshotNanosPerChange / 1000);
    std::printf("UI deliveries/s: requestLog %.1f, kioskScreenshots %.1f\n", bridged.requestDeliveries / seconds,
                bridged.screenshotDeliveries / seconds);
    std::printf("latency requestLog ms: p50 %.2f p99 %.2f max %.2f\n", percentile(bridged.requestLatencyMs, 0.5),
                percentile(bridged.requestLatencyMs, 0.99), percentile(bridged.requestLatencyMs, 1.0));
    std::printf("latency kioskScreenshots ms: p50 %.2f p99 %.2f max %.2f\n", percentile(bridged.screenshotLatencyMs, 0.5),
                percentile(bridged.screenshotLatencyMs, 0.99), percentile(bridged.screenshotLatencyMs, 1.0));
    return 0;
}
