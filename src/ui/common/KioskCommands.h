#pragma once

#include <string>

#include "models/KioskCommand.h"
#include "server/ServiceSet.h"

namespace mevo {

class BackgroundTask;

// Sends `command` to the kiosk from a view without waiting: on a background task, through
// the command centre, to the kiosk's waiting poll or else queued for its next ask.
void sendKioskCommand(BackgroundTask& tasks, const ServiceSet& services, KioskCommand command, std::string kioskId);

}  // namespace mevo
