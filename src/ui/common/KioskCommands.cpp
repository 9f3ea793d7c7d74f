/*
 * Hands a kiosk command to a background task, so the calling view returns at once and gets no
 * result back.
 */
#include "ui/common/KioskCommands.h"

#include "server/KioskCommandCenter.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

void sendKioskCommand(BackgroundTask& tasks, const ServiceSet& services, KioskCommand command, std::string kioskId) {
    auto center = services.commandCenter;
    // Without a command centre no task starts and the command is dropped silently.
    if (!center) return;
    tasks.start([center = std::move(center), command = std::move(command), kioskId = std::move(kioskId)]() mutable {
        center->send(std::move(command), kioskId);
    });
}

}  // namespace mevo
