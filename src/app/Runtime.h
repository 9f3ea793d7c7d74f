#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <functional>
#include <memory>
#include <optional>

#include "platform/AppPaths.h"
#include "platform/Clock.h"

namespace mevo {

class AppSettings;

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

    asio::io_context& mainLoop() { return mainLoop_; }
    const AppPaths& paths() const { return paths_; }
    const std::shared_ptr<AppSettings>& settings() const { return settings_; }

private:
    void didFinishLaunching();

    AppPaths paths_;
    std::shared_ptr<const Clock> clock_;
    asio::io_context mainLoop_;
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning_;
    asio::signal_set signals_;
    std::shared_ptr<AppSettings> settings_;
};

}  // namespace mevo
