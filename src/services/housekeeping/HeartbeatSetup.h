#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/housekeeping/Heartbeat.h"

namespace mevo {

class AppSettings;
class AppState;
class MainLoop;

inline constexpr const char* kHeartbeatAppType = "dozozezur";
inline constexpr const char* kHeartbeatPath = "/api/heartbeat";

// The setting heartbeatEndpointURL; when unset or empty, the photo-finding service's address
// followed by "/api/heartbeat"; empty when neither is set (every post then fails as a bad
// address and the loop goes on).
std::string heartbeatEndpoint(const AppSettings& settings);

// "dozozezur", this build's version, the endpoint above, every 900 s, 3 s per post.
HeartbeatConfig heartbeatConfig(const AppSettings& settings);

// The record of each post: the event code setting, the machine's serial and the server's
// state ("running" or "stopped", connected clients, today's prints of all kiosks). Called on
// the heartbeat's thread, it reads the app state through the main loop and so throws
// MainLoopStopped once the loop has stopped.
Heartbeat::StateProvider heartbeatStateProvider(MainLoop& mainLoop, std::shared_ptr<AppState> appState,
                                                std::shared_ptr<AppSettings> settings,
                                                std::function<std::string()> serialNumber);

}  // namespace mevo
