#include "app/Runtime.h"

#include <asio/post.hpp>
#include <csignal>

#include "Version.h"
#include "services/database/DatabaseService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/Log.h"

namespace mevo {

Runtime::Runtime(AppPaths paths, std::shared_ptr<const Clock> clock)
    : paths_(std::move(paths)),
      clock_(std::move(clock)),
      signals_(mainLoop_.context(), SIGINT, SIGTERM) {}

Runtime::~Runtime() { Logger::shared().flush(); }

void Runtime::create() {
    appState_ = std::make_shared<AppState>(clock_);
    appState_->registerServices();
    settings_ = AppSettings::open(paths_, clock_);
    openDatabase();
}

void Runtime::openDatabase() {
    try {
        database_ = std::make_shared<DatabaseService>(paths_);
    } catch (const std::exception& error) {
        logError("Failed to initialize database", error);
        appState_->setDatabaseFailed(true);
        appState_->recordError("database", error.what());
    }
}

void Runtime::run(std::function<void()> onSignal) {
    signals_.async_wait([this, onSignal = std::move(onSignal)](const std::error_code& error, int signalNumber) {
        if (error) return;
        logInfo("SERVER received signal " + std::to_string(signalNumber) + ", shutting down");
        if (onSignal) {
            onSignal();
        } else {
            stop();
        }
    });
    // From here on the state belongs to the thread that runs the loop.
    if (appState_) appState_->adoptCurrentThread();
    mainLoop_.post([this] { didFinishLaunching(); });
    mainLoop_.run();
    Logger::shared().flush();
}

void Runtime::stop() {
    // signal_set is not thread-safe: cancel it on the loop (a stopped loop drops this, and
    // the signal_set's destructor cancels it then).
    mainLoop_.post([this] { signals_.cancel(); });
    mainLoop_.stop();
}

void Runtime::didFinishLaunching() {
    logStartBanner();
    logInfo(std::string("SERVER ") + kProductName + " " + kVersion + " running");
}

}  // namespace mevo
