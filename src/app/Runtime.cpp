#include "app/Runtime.h"

#include <asio/post.hpp>
#include <csignal>

#include "Version.h"
#include "state/AppSettings.h"
#include "state/Log.h"

namespace mevo {

Runtime::Runtime(AppPaths paths, std::shared_ptr<const Clock> clock)
    : paths_(std::move(paths)),
      clock_(std::move(clock)),
      keepRunning_(asio::make_work_guard(mainLoop_)),
      signals_(mainLoop_, SIGINT, SIGTERM) {}

Runtime::~Runtime() { Logger::shared().flush(); }

void Runtime::create() { settings_ = AppSettings::open(paths_, clock_); }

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
    asio::post(mainLoop_, [this] { didFinishLaunching(); });
    mainLoop_.run();
    Logger::shared().flush();
}

void Runtime::stop() {
    keepRunning_.reset();
    signals_.cancel();
    mainLoop_.stop();
}

void Runtime::didFinishLaunching() {
    logStartBanner();
    logInfo(std::string("SERVER ") + kProductName + " " + kVersion + " running");
}

}  // namespace mevo
