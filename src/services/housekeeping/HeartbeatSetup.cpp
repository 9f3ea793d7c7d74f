/*
 * Supplies what a Heartbeat needs to run: its configuration, taken once from the settings, and a
 * callable that builds a fresh record for each post. The endpoint is therefore fixed when the
 * configuration is made, while the event code, serial and state are read anew at each call.
 */
#include "services/housekeeping/HeartbeatSetup.h"

#include "platform/MainLoop.h"
#include "platform/Version.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace mevo {

std::string heartbeatEndpoint(const AppSettings& settings) {
    const auto configured = settings.heartbeatEndpointURL();
    if (!configured.empty()) return configured;
    auto base = settings.photoFindingBaseURL();
    if (!base) return "";
    while (!base->empty() && base->back() == '/') base->pop_back();
    // The path brings its own slash, so a base ending in "/" or "//" still gives a single one
    // before "api".
    return *base + kHeartbeatPath;
}

HeartbeatConfig heartbeatConfig(const AppSettings& settings) {
    HeartbeatConfig config;
    config.appType = kHeartbeatAppType;
    config.appVersion = kVersion;
    config.endpoint = heartbeatEndpoint(settings);
    config.interval = std::chrono::seconds(900);
    config.timeout = std::chrono::seconds(3);
    return config;
}

Heartbeat::StateProvider heartbeatStateProvider(MainLoop& mainLoop, std::shared_ptr<AppState> appState,
                                                std::shared_ptr<AppSettings> settings,
                                                std::function<std::string()> serialNumber) {
    // The main loop is captured by reference and must outlive the provider; the shared pointers
    // keep their objects alive themselves.
    return [&mainLoop, appState = std::move(appState), settings = std::move(settings),
            serialNumber = std::move(serialNumber)] {
        HeartbeatPayload payload;
        payload.eventcode = settings->eventCode();
        payload.serial = serialNumber();
        payload.app = kHeartbeatAppType;
        payload.version = kVersion;
        // Capturing by reference works because this waits for the result; the event code and
        // serial were read before it, on the calling thread.
        payload.state = mainLoop.call([&] {
            std::int64_t printCountTotal = 0;
            for (const auto& [kiosk, count] : appState->printCountsByKiosk()) printCountTotal += count;
            std::map<std::string, HeartbeatStateValue> state;
            state["status"] = {std::string(appState->isRunning() ? "running" : "stopped")};
            state["connectedClients"] = {std::int64_t{appState->connectedClients()}};
            state["printCountTotal"] = {printCountTotal};
            return state;
        });
        return payload;
    };
}

}  // namespace mevo
