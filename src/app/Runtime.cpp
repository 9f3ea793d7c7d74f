#include "app/Runtime.h"

#include <csignal>
#include <string_view>
#include <utility>

#include "app/SingleInstance.h"
#include "platform/InstanceChannel.h"
#include "platform/Log.h"
#include "platform/ThreadName.h"
#include "server/routes/RouteContext.h"
#include "state/AppState.h"

namespace mevo {

Runtime::Runtime(AppPaths paths, std::shared_ptr<const Clock> clock)
    : paths_(std::move(paths)),
      signals_(mainLoop_.context(), SIGINT, SIGTERM),
      controller_(std::make_unique<AppController>(paths_, mainLoop_, std::move(clock), mainLoopThread_)) {}

Runtime::~Runtime() {
    // Its thread posts to the main loop and reads nothing else: stopped before anything goes.
    instanceChannel_.reset();
    controller_->shutdown();
    controller_.reset();
}

void Runtime::create() { controller_->createServices(); }

routes::RouteContext Runtime::routeContext() { return routes::RouteContext(services()); }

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
    hangup_.start();
    // From here on the state belongs to the thread that runs the loop.
    if (services().appState) services().appState->adoptCurrentThread();
    nameThisThread("mevo-main");
    mainLoop_.post([this] { controller_->didFinishLaunching(); });
    mainLoopThread_->store(std::this_thread::get_id());
    mainLoop_.run();
    mainLoopThread_->store(std::thread::id());
    Logger::shared().flush();
}

void Runtime::stop() {
    // signal_set is not thread-safe: cancel it on the loop (a stopped loop drops this, and
    // the signal_set's destructor cancels it then).
    mainLoop_.post([this] { signals_.cancel(); });
    mainLoop_.stop();
}

void Runtime::adoptInstanceChannel(std::unique_ptr<InstanceChannel> channel) {
    instanceChannel_ = std::move(channel);
    if (!instanceChannel_) return;
    instanceChannel_->listen([this](std::string message) {
        post([this, message = std::move(message)] { handleInstanceMessage(message); });
    });
}

// Nothing of a message is logged: an unknown one may still carry a link with its token.
void Runtime::handleInstanceMessage(const std::string& message) {
    const auto parsed = parseInstanceMessage(message);
    switch (parsed.kind) {
        case InstanceMessage::Kind::openLink:
            controller_->handleLink(parsed.link);
            break;
        case InstanceMessage::Kind::front:
            controller_->bringToFront();
            break;
        case InstanceMessage::Kind::unknown:
            break;
    }
}

}  // namespace mevo
