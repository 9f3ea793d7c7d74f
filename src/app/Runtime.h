#pragma once

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/MainLoop.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

namespace mevo {

class AppSettings;
class AppState;
class DatabaseService;
class HTTPServer;
class BookmarkService;
class CatalogService;
class SecretStore;
class ImageService;
class JobService;
class JobIntake;
class KioskCommandCenter;
class DisplayProvider;
namespace routes {
class BackgroundExecutor;
struct RouteContext;
}  // namespace routes

// The composition root: the one place that creates the services and the server, and the
// owner of the main loop. The main loop is one asio::io_context; it owns the runtime state
// and every periodic timer. Headless it runs on the process's main thread; with the desktop
// app it runs on a thread of its own.
class Runtime {
public:
    explicit Runtime(AppPaths paths, std::shared_ptr<const Clock> clock = systemClock());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Creates the services (nothing runs yet).
    void create();
    // Runs the main loop until stop() or SIGINT/SIGTERM. `onSignal`, when given, is called on
    // the main loop instead of stopping (the desktop app quits its window first).
    void run(std::function<void()> onSignal = {});
    // Safe from any thread.
    void stop();

    asio::io_context& mainLoop() { return mainLoop_.context(); }
    // Hand work to the main loop from any thread: post() without waiting (writes), call()
    // waiting for the result (reads; inline on the main loop). See MainLoop.
    void post(std::function<void()> work) { mainLoop_.post(std::move(work)); }
    template <typename F>
    auto call(F&& work) {
        return mainLoop_.call(std::forward<F>(work));
    }
    bool isMainLoopThread() const { return mainLoop_.isCurrentThread(); }
    const AppPaths& paths() const { return paths_; }
    const std::shared_ptr<AppSettings>& settings() const { return settings_; }
    // Main loop only; created first by create().
    const std::shared_ptr<AppState>& appState() const { return appState_; }
    // Absent when kiosk.db could not be opened: the system runs on without recording.
    const std::shared_ptr<DatabaseService>& database() const { return database_; }
    BookmarkService& bookmarks() const { return *bookmarks_; }
    // The catalogue kiosks synchronise: templates, packages, outputs and graphics.
    CatalogService* catalog() const { return catalog_.get(); }
    ImageService* images() const { return images_.get(); }
    // The job writer behind the intake.
    JobService* jobs() const { return jobs_.get(); }
    // Where kiosk jobs and orders and staff reprints enter.
    const std::shared_ptr<JobIntake>& intake() const { return intake_; }
    // The one command centre of the process: staff views send through it; its waiting polls
    // and queued commands survive server restarts.
    const std::shared_ptr<KioskCommandCenter>& commandCenter() const { return commandCenter_; }
    // The screens GET /displays lists; the desktop app keeps it current.
    const std::shared_ptr<DisplayProvider>& displays() const { return displays_; }

    // What the kiosk API handlers of a new server are given: the services of this moment.
    routes::RouteContext routeContext();

    // The kiosk server once started (main loop only); none before launch or when automatic
    // start is off.
    HTTPServer* server() const { return server_.get(); }

private:
    void didFinishLaunching();
    void openDatabase();
    void createCatalogService();
    void createJobService();
    void startServer();
    void buildImageIndex();

    AppPaths paths_;
    std::shared_ptr<const Clock> clock_;
    MainLoop mainLoop_;
    asio::signal_set signals_;
    std::shared_ptr<AppState> appState_;
    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<AppSettings> settings_;
    std::shared_ptr<DatabaseService> database_;
    std::unique_ptr<BookmarkService> bookmarks_;
    std::shared_ptr<CatalogService> catalog_;
    std::shared_ptr<ImageService> images_;
    std::shared_ptr<JobService> jobs_;
    std::shared_ptr<JobIntake> intake_;
    // Work the kiosk API starts without making the kiosk wait; stopped after the server.
    std::shared_ptr<routes::BackgroundExecutor> background_;
    // Its timers run on the main loop, which outlives it.
    std::shared_ptr<KioskCommandCenter> commandCenter_;
    std::shared_ptr<DisplayProvider> displays_;
    std::thread imageIndexBuild_;
    // Last: destroyed first, while the state its events post to still exists.
    std::unique_ptr<HTTPServer> server_;
};

}  // namespace mevo
