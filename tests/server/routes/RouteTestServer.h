#pragma once

// A real kiosk server for route tests: the route table over a RouteContext with a temp
// home's settings, an AppState on a running main loop and a manual clock, listening on a
// loopback ephemeral port. Extra test routes can be added after the table.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/BackgroundExecutor.h"
#include "platform/MainLoop.h"
#include "server/AuthenticationGate.h"
#include "server/KioskCommandCenter.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/DisplayProvider.h"
#include "support/Eventually.h"
#include "support/LoopbackClient.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo::testing {

// The JSON body of a reply that must have come.
inline nlohmann::json bodyOf(const std::optional<ParsedReply>& reply) {
    return nlohmann::json::parse(reply.value().body);
}

using namespace mevo::http;


class RouteTestServer {
public:
    struct Options {
        unsigned workerThreads = 4;
        std::function<void(Router&)> extraRoutes{};
        // Fills in the context's services (under the server's home) before the table is built.
        std::function<void(RouteTestServer&)> services = nullptr;
        // The program's authentication gate over the test home's settings.
        bool gate = false;
    };

    RouteTestServer() : RouteTestServer(Options{}) {}
    explicit RouteTestServer(Options options)
        : clock(std::make_shared<ManualClock>()),
          state(std::make_shared<AppState>(clock)),
          settings(AppSettings::open(home.paths(), clock)),
          loopThread_([this] { loop.run(); }) {
        loop.post([state = state] { state->adoptCurrentThread(); });
        context.appState = state;
        context.mainLoop = &loop;
        context.settings = settings;
        context.background = std::make_shared<BackgroundExecutor>(1);
        context.commandCenter = KioskCommandCenter::create(loop.context().get_executor(), steadyClock);
        context.displays = std::make_shared<DisplayProvider>();
        if (options.services) options.services(*this);

        HTTPServerOptions serverOptions;
        serverOptions.workerThreads = options.workerThreads;
        server_ = std::make_unique<HTTPServer>(serverOptions);
        routes::registerRoutes(server_->router(), context);
        if (options.extraRoutes) options.extraRoutes(server_->router());
        if (options.gate) {
            server_->setGate([settings = settings](const HTTPRequest& request, const std::optional<std::string>& remoteIP) {
                return gate::authorizeRequest(request, remoteIP, *settings);
            });
        }
        HTTPServerEvents events;
        events.ready = [this](std::uint16_t p) { readyPort_ = p; };
        server_->setEvents(std::move(events));
        server_->start(0);
        if (!eventually([&] { return readyPort_.load() != 0; })) throw std::runtime_error("server did not start");
        port = readyPort_;
    }

    ~RouteTestServer() {
        server_.reset();
        context.background->stop();
        loop.stop();
        loopThread_.join();
    }

    std::optional<ParsedReply> send(const std::string& requestText) const { return testing::exchange(port, requestText); }
    std::optional<ParsedReply> get(const std::string& path) const {
        return send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }

    // Runs `work` on the main loop, where the state lives, and waits.
    template <typename F>
    auto onLoop(F&& work) {
        return loop.call(std::forward<F>(work));
    }

    TempHome home;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<ManualSteadyClock> steadyClock = std::make_shared<ManualSteadyClock>();
    std::shared_ptr<AppState> state;
    std::shared_ptr<AppSettings> settings;
    MainLoop loop;
    routes::RouteContext context;
    std::uint16_t port = 0;

private:
    std::atomic<std::uint16_t> readyPort_ = 0;
    std::thread loopThread_;
    std::unique_ptr<HTTPServer> server_;
};

}  // namespace mevo::testing
