// The real kiosk server under load, logging on. Usage: http_bench_server [port] [--routes]
// (port 0, the default, takes a free port; the log line "SERVER listener ready on port N"
// names it). Without --routes GET /status answers a fixed record of about 300 bytes; with it
// the server carries the whole route table and GET /status is the real route, reading the
// settings under MEVO_HOME and the state on a main loop. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

int main(int argc, char** argv) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts: only sigwait sees them

    const nlohmann::json status = {
        {"name", "ZEMA Kiosk Mevo"},   {"version", "1.0.0"},       {"location", "Bench Venue"},
        {"photographer", "Bench"},     {"locationId", "LOC-0001"},  {"eventCode", "EVT-2024"},
        {"zemaVersion", "1.6.5"},      {"uptime", 1234.5},          {"printCountsByKiosk", {{"kiosk-1", 12}, {"kiosk-2", 7}}},
        {"printCountTotal", 19},       {"featurePayments", false},  {"featureBackgrounds", true},
    };
    const auto reply = mevo::http::HTTPResponse::json(status);

    const bool routeTable = argc > 2 && std::string_view(argv[2]) == "--routes";

    mevo::MainLoop loop;
    auto state = std::make_shared<mevo::AppState>();
    std::thread loopThread([&] { loop.run(); });
    loop.post([state] { state->adoptCurrentThread(); });

    {
        mevo::http::HTTPServer server;
        if (routeTable) {
            mevo::routes::RouteContext context;
            context.appState = state;
            context.mainLoop = &loop;
            context.settings = mevo::AppSettings::open(mevo::AppPaths::fromEnvironment());
            mevo::routes::registerRoutes(server.router(), context);
            std::cerr << "GET /status: the route table's handler\n";
        } else {
            server.router().add(mevo::http::HTTPRequest::Method::GET, "/status", [&](const mevo::http::HTTPRequest&) { return reply; });
            std::cerr << "status body: " << reply.body->size() << " bytes\n";
        }
        server.start(argc > 1 ? std::atoll(argv[1]) : 0);

        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    }
    loop.stop();
    loopThread.join();
    mevo::Logger::shared().flush();
    return 0;
}
