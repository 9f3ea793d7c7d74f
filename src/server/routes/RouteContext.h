#pragma once

#include <memory>
#include <utility>

#include "app/MainLoop.h"

namespace mevo {

class AppSettings;
class AppState;
class DatabaseService;
class ImageService;
class JobService;
class JobIntake;
class CatalogService;
class ThemeService;
class RemotePrintService;
class KioskCommandCenter;
class PairingCenter;
class PaymentCenter;
class DisplayProvider;

namespace routes {

class BackgroundExecutor;

// What the kiosk API handlers are given: the services current when the server was created,
// shared with the composition root, plus the process-wide centres. A handler factory copies
// the members it needs into its handler; nothing here changes while the server runs.
//
// Services are shared pointers so a handler keeps its service alive for as long as the
// router keeps the route. An issue that brings a new service or centre adds one member in
// its group below (forward-declared above) and sets it in Runtime::routeContext().
struct RouteContext {
    // Services. `database` is null when kiosk.db could not be opened and `themes` when there
    // is no theme service: handlers answer through requireDatabase / requireThemes.
    std::shared_ptr<CatalogService> catalog;
    std::shared_ptr<ImageService> images;
    std::shared_ptr<JobService> jobs;
    // Kiosk jobs and orders go through it, not straight to `jobs`.
    std::shared_ptr<JobIntake> intake;
    std::shared_ptr<RemotePrintService> remotePrint;
    std::shared_ptr<DatabaseService> database;
    std::shared_ptr<ThemeService> themes;

    // Application state: it belongs to the main loop, so handlers (on the worker pool) read
    // it only through onMainLoop and post their changes there.
    std::shared_ptr<AppState> appState;
    // The program's main loop; it outlives every server, so it is not owned here.
    MainLoop* mainLoop = nullptr;
    // The machine's screens as the desktop app last saw them (empty headless).
    std::shared_ptr<DisplayProvider> displays;

    // Settings, read afresh on every request and never cached by a handler.
    std::shared_ptr<AppSettings> settings;

    // Process-wide centres.
    std::shared_ptr<KioskCommandCenter> commandCenter;
    std::shared_ptr<PairingCenter> pairing;
    std::shared_ptr<PaymentCenter> payments;

    // Where handlers start work the reply does not wait for (uploads, forwards, charges).
    std::shared_ptr<BackgroundExecutor> background;

    // Runs `work` on the main loop and waits for its result (inline when already there).
    template <typename F>
    auto onMainLoop(F&& work) const {
        return mainLoop->call(std::forward<F>(work));
    }
};

}  // namespace routes
}  // namespace mevo
