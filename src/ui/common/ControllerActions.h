#pragma once

#include <functional>
#include <string>

#include "server/ServiceSet.h"

namespace mevo {

// What views may ask of the application controller, which they never see. The desktop shell
// fills these; each posts to the main loop and returns at once. Members may be empty in tests
// and previews: callers check before calling.
struct ControllerActions {
    std::function<void()> startServer;
    std::function<void()> stopServer;
    // The service watcher's manual restart of one service row ("httpServer", "database" ...).
    std::function<void(const std::string& serviceId)> restartService;
    // After a working folder changed. `done` runs on the UI thread with the new services once
    // the controller has rebuilt them; panes built afterwards take those.
    std::function<void(std::function<void(ServiceSet)> done)> reinitializeServices;
    // After a Save of the printing settings with polling on: starts the remote-print loop
    // when the server runs, staff did not stop it and no loop runs yet.
    std::function<void()> remotePrintSettingsChanged;
};

}  // namespace mevo
