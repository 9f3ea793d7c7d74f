#pragma once

#include "models/RemotePrintReplies.h"

namespace mevo {

class AppState;
class AppSettings;

// The reply of GET /remoteprints/status from the setting and the app state's remote-print
// fields. Runs on the main loop (it reads the app state). A failure's message stays out of it.
RemotePrintStatusResponse remotePrintStatusResponse(const AppState& appState, const AppSettings& settings);

}  // namespace mevo
