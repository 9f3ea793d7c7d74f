#include "app/AppController.h"
#include "platform/BackgroundExecutor.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/SleepInhibitor.h"
#include "platform/Version.h"
#include "server/AuthenticationGate.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/housekeeping/FolderSyncCoordinator.h"
#include "services/images/ImageService.h"
#include "services/payments/PaymentProviders.h"
#include "services/payments/VendrelHandoff.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/BookmarkService.h"
#include "state/ServerActivity.h"
#include "state/WorkFolders.h"

namespace mevo {

using namespace http;

namespace {

std::unique_ptr<HTTPServer> makeServer(const AppSettings& settings) {
    HTTPServerOptions options;
    // Read once per start: a later change reaches the advertisement at the next start.
    options.bonjour = BonjourServiceInfo{settings.bonjourServiceName(),
                                         "_zema-kiosk._tcp",
                                         {{"version", kVersion},
                                          {"name", settings.locationName()},
                                          {"zemaVersion", settings.zemaVersion()}}};
    return std::make_unique<HTTPServer>(std::move(options));
}

}  // namespace

bool AppController::keepsMachineAwake() const { return inhibitor_ && inhibitor_->held(); }

void AppController::startServices() {
    if (services_.settings->autoStartOnLaunch()) startServer();
    startHeartbeat();
    services_.folderSync->start();
    startServiceWatcher();
    startDiagnostics();
    scheduleAfterStart();
}

void AppController::startServer() {
    if (server_) return;
    userRequestedStop_ = false;
    listenerRestart_.cancel();
    if (!keepsMachineAwake()) {
        if (!inhibitor_ && makeInhibitor_) inhibitor_ = makeInhibitor_();
        std::string error;
        if (inhibitor_ && !inhibitor_->hold(error) && !inhibitorFailureLogged_) {
            // The server serves anyway; said once, not at every restart.
            inhibitorFailureLogged_ = true;
            logError("SERVER cannot keep the machine awake: " + error);
        }
    }
    const auto& bookmarks = *services_.bookmarks;
    if (!bookmarks.hasZemaBaseBookmark() || !bookmarks.hasImagesFolderBookmark()) {
        logError("Folder bookmarks not configured. Use Configure to grant access.");
    }

    const auto& settings = *services_.settings;
    auto server = makeServer(settings);
    const std::uint64_t generation = ++generation_;
    // The server reports from its own threads; the state belongs to the main loop.
    HTTPServerEvents events;
    events.ready = [this, generation](std::uint16_t port) {
        mainLoop_.post([this, generation, port] { serverReported(generation, ServerReport::ready, port); });
    };
    events.failed = [this, generation] {
        mainLoop_.post([this, generation] { serverReported(generation, ServerReport::failed); });
    };
    events.cancelled = [this, generation] {
        mainLoop_.post([this, generation] { serverReported(generation, ServerReport::cancelled); });
    };
    // Per connection and per request: gathered and applied in batches, off the request path.
    const auto activity = ServerActivity::create(mainLoop_, services_.appState, clock_);
    events.clientsChanged = [activity](std::size_t open) { activity->clientsChanged(open); };
    events.requestCompleted = [activity](const std::string& method, const std::string& path, int status, std::int64_t) {
        activity->requestCompleted(method, path, status);
    };
    server->setEvents(std::move(events));
    routes::registerRoutes(server->router(), routes::RouteContext(services_));
    server->setGate([settings = services_.settings](const HTTPRequest& request, const std::optional<std::string>& remoteIP) {
        return gate::authorizeRequest(request, remoteIP, *settings);
    });

    const std::int64_t port = settings.serverPort();
    try {
        server->start(port);
        server_ = std::move(server);
        // Alive once the listener is ready (or the watcher sees the server); until then only
        // the label changes.
        auto& state = *services_.appState;
        const auto* row = state.serviceStatus("httpServer");
        state.setServiceState("httpServer", row && row->isAlive, "Port " + std::to_string(port));
        services_.appState->recordActivity("catalog", std::string("Ready"));
        logInfo("SERVER STARTED on port " + std::to_string(port));
    } catch (const std::exception& error) {
        services_.appState->recordError("httpServer", std::string(error.what()));
        logError("Failed to start server", error);
        notices_.listenerFailed(error.what(), /*retrying=*/false);
    }
    buildImageIndex();
    if (settings.remotePrintEnabled()) startRemotePrint();
}

void AppController::serverReported(std::uint64_t generation, ServerReport report, std::uint16_t port) {
    if (generation != generation_) return;  // an earlier server's last words
    auto& state = *services_.appState;
    switch (report) {
        case ServerReport::ready:
            if (!server_) return;
            notices_.listening(port);
            state.setIsRunning(true);
            state.recordActivity("httpServer");
            state.setPort(port);
            state.setStartTime(clock_->now());
            return;
        case ServerReport::cancelled:
            notices_.serverStopped();
            state.setIsRunning(false);
            return;
        case ServerReport::failed:
            state.setIsRunning(false);
            if (server_) {
                notices_.listenerFailed(server_->failureCause().value_or("unknown"),
                                        services_.settings->keepAlive() && !userRequestedStop_);
                listenerFailed();
            }
            return;
    }
}

void AppController::listenerFailed() {
    services_.appState->recordError("httpServer", std::string("Listener failed"));
    retireServer();
    if (!services_.settings->keepAlive() || userRequestedStop_) return;
    listenerRestart_.expires_after(timing_.listenerRestartDelay);
    listenerRestart_.async_wait([this](const std::error_code& error) {
        // A stop meanwhile cancels the wait; it is checked again all the same.
        if (error || userRequestedStop_) return;
        startServer();
    });
}

// Closing happens now; the destruction, which waits for handlers that may be waiting on the
// main loop, happens on a thread of its own.
void AppController::retireServer() {
    if (!server_) return;
    server_->stop();
    retire(std::shared_ptr<HTTPServer>(std::move(server_)));
}

void AppController::retire(std::shared_ptr<void> object) {
    std::erase_if(retirees_, [](Retiree& retiree) {
        if (!retiree.done->load()) return false;
        retiree.thread.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    retirees_.push_back(Retiree{std::thread([object = std::move(object), done]() mutable {
                                    object.reset();
                                    done->store(true);
                                }),
                                done});
}

void AppController::stopServer() {
    userRequestedStop_ = true;
    listenerRestart_.cancel();
    if (inhibitor_) inhibitor_->release();
    retireServer();
    // Wakes the loop and cancels its transfer, so the wait is for a poll's last step only.
    if (services_.remotePrint) services_.remotePrint->stop();
    services_.appState->setIsRunning(false);
    services_.appState->recordError("httpServer");
    services_.appState->recordError("remotePrint");
    logInfo("SERVER STOPPED");
}

void AppController::buildImageIndex() {
    services_.appState->recordActivity("imageIndex", std::string("Building index\u2026"));
    indexBuilds_.request(services_.images, [state = services_.appState, &loop = mainLoop_](std::size_t count,
                                                                                             std::int64_t cacheBytes) {
        loop.post([state, count, cacheBytes] {
            state->setImageCacheSizeBytes(cacheBytes);
            state->recordActivity("imageIndex", std::to_string(count) + " images");
        });
    });
}

void AppController::startRemotePrint() {
    services_.remotePrint->start();
    services_.appState->recordActivity("remotePrint", std::string("Polling"));
    const auto interval = services_.settings->remotePrintPollInterval();
    logInfo("REMOTE PRINT service started (" + std::to_string(interval < 1 ? 30 : interval) + "s interval)");
}

void AppController::remotePrintSettingsChanged() {
    // The loop starts with the server; one switched on later has none until now. A running
    // loop reads the switch at each wake, so switching off needs nothing here.
    if (!services_.remotePrint || !services_.settings->remotePrintEnabled()) return;
    if (!server_ || userRequestedStop_ || services_.remotePrint->loopToken()) return;
    startRemotePrint();
}

void AppController::reinitializeServices() {
    const bool wasRunning = server_ || services_.appState->isRunning();
    // Also when the server was down: a listener failure leaves polling and the folder
    // watcher running, and the replaced services must not work on in the old folders.
    if (wasRunning) {
        stopServer();
    } else if (services_.remotePrint) {
        services_.remotePrint->stop();
    }
    if (services_.images) services_.images->stopWatching();
    // The old services may still be ending a step on an outside service (a sheet with the
    // print system): whoever drops them last waits for that, and it is not the main loop.
    auto replaced = std::make_shared<ServiceSet>(services_);
    createFolderServices(WorkFolders::resolve(*services_.settings, services_.bookmarks.get()));
    retire(std::move(replaced));
    logInfo("SERVICES reinitialized with updated folder paths");
    if (wasRunning) startServer();
}

void AppController::handleLink(const std::string& url) {
    // Enough for any real hand-off; a flood before launch ends is dropped, not kept.
    constexpr std::size_t kMostHeldLinks = 16;
    if (!launched_) {
        if (heldLinks_.size() < kMostHeldLinks) heldLinks_.push_back(url);
        return;
    }
    constexpr std::string_view kResultScheme = "kiosk-mevo:";
    if (!url.starts_with(kResultScheme) || !services_.paymentProviders) return;
    // The check reads the secret store and the settling writes the sessions file: off the
    // main loop, which never waits on either.
    services_.background->post("payment result", [providers = services_.paymentProviders, url] {
        providers->vendrel().handleVendrelCallback(url);
    });
}

}  // namespace mevo
