// The real kiosk server under load: logging on, GET /status answering a fixed record of about
// 300 bytes. Usage: http_bench_server [port] (0, the default, takes a free port; the log line
// "SERVER listener ready on port N" names it). Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/HTTPServer.h"
#include "state/Log.h"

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
    const auto reply = mevo::HTTPResponse::json(status);

    mevo::HTTPServer server;
    server.router().add(mevo::HTTPRequest::Method::GET, "/status", [&](const mevo::HTTPRequest&) { return reply; });
    server.start(argc > 1 ? std::atoll(argv[1]) : 0);
    std::cerr << "status body: " << reply.body->size() << " bytes\n";

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    mevo::Logger::shared().flush();
    return 0;
}
