#pragma once

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppController.h"
#include "app/HangupSignal.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "server/ServiceSet.h"

namespace mevo {

class InstanceChannel;
namespace http {
class HTTPServer;
}
namespace routes {
struct RouteContext;
}  // namespace routes

// The process's main loop and its signals, around the application controller, which builds
// and runs everything else. The main loop is one asio::io_context; it owns the runtime state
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
    // Runs the launch sequence and then the main loop until stop() or SIGINT/SIGTERM.
    // `onSignal`, when given, is called on the main loop instead of stopping (the desktop app
    // quits its window first).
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
    // The wall clock the state and the settings were given.
    const std::shared_ptr<const Clock>& clock() const { return controller_->clock(); }

    // The controller: main loop only, once run() has started.
    AppController& controller() { return *controller_; }
    // Every service and centre, filled by create() (see AppController::services).
    const ServiceSet& services() const { return controller_->services(); }
    // What the kiosk API handlers of a new server are given: the services of this moment.
    routes::RouteContext routeContext();
    // The kiosk server while one exists (main loop only).
    http::HTTPServer* server() const { return controller_->server(); }

    // Before run(): this home's instance channel. Messages of later starts of the program
    // reach the controller on the main loop: a link to open, or a request to show the window.
    void adoptInstanceChannel(std::unique_ptr<InstanceChannel> channel);
    // Headless: "Dashboard: http://127.0.0.1:<port>/dashboard" on standard output once listening.
    void printDashboardLineWhenListening() { controller_->printDashboardLineWhenListening(); }

private:
    void handleInstanceMessage(const std::string& message);

    AppPaths paths_;
    MainLoop mainLoop_;
    // The thread that runs the main loop, for the HTTP client's guard; shared because a
    // service may keep the client after this is gone.
    std::shared_ptr<std::atomic<std::thread::id>> mainLoopThread_ = std::make_shared<std::atomic<std::thread::id>>();
    asio::signal_set signals_;
    HangupSignal hangup_{mainLoop_.context()};  // SIGHUP reopens the day's log file
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<InstanceChannel> instanceChannel_;
};

}  // namespace mevo
