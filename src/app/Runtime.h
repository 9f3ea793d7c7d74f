#pragma once

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "server/ServiceSet.h"

namespace mevo {

namespace http {
class HTTPServer;
}
namespace routes {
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

    // Every service and centre, filled by create(). `appState` belongs to the main loop;
    // `database` is absent when kiosk.db could not be opened (the system runs on without
    // recording); the command centre's waiting polls and queued commands survive server
    // restarts; `displays` is kept current by the desktop app.
    const ServiceSet& services() const { return services_; }

    // What the kiosk API handlers of a new server are given: the services of this moment.
    routes::RouteContext routeContext();

    // The kiosk server once started (main loop only); none before launch or when automatic
    // start is off.
    http::HTTPServer* server() const { return server_.get(); }

private:
    void didFinishLaunching();
    void openDatabase();
    void createFolderSync();
    void createJobService(const std::filesystem::path& baseFolder);
    void createCredentialManager();
    void createPaymentServices();
    void startServer();
    void removeLaunchLeftovers();
    void buildImageIndex();
    void scheduleSeenKioskFlush();
    void createThemeService(const std::filesystem::path& kioskFolder, const std::filesystem::path& baseFolder);
    void loadThemes();
    void scheduleThemeRescan();

    AppPaths paths_;
    std::shared_ptr<const Clock> clock_;
    MainLoop mainLoop_;
    // The thread that runs the main loop, for the HTTP client's guard; shared because a
    // service may keep the client after this is gone.
    std::shared_ptr<std::atomic<std::thread::id>> mainLoopThread_ = std::make_shared<std::atomic<std::thread::id>>();
    asio::signal_set signals_;
    ServiceSet services_;
    std::thread imageIndexBuild_;
    asio::steady_timer seenKioskFlush_{mainLoop_.context()};
    asio::steady_timer themeRescan_{mainLoop_.context()};
    // Last: destroyed first, while the state its events post to still exists.
    std::unique_ptr<http::HTTPServer> server_;
};

}  // namespace mevo
