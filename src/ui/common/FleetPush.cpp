/*
 * Sends the stored fleet settings to the kiosks that are online and returns a text for the user
 * with the ids addressed. The result counts commands handed over, not kiosks that have applied
 * them.
 */
#include "ui/common/FleetPush.h"

#include "state/AppSettings.h"
#include "state/KioskPresence.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/KioskCommands.h"

namespace mevo {

FleetPushResult pushFleetToOnlineKiosks(AppStateModel* model, BackgroundTask* tasks, const ServiceSet& services) {
    if (!model || !tasks || !services.commandCenter || !services.settings) return {"Not available", {}};
    auto ids = onlineKioskIds(model->state().kioskSessions, model->clock()->now());
    if (ids.empty()) return {"No kiosks online", {}};
    // Read once before the loop, so each kiosk gets the same settings.
    const KioskSettings fleet = services.settings->fleetSettings();
    for (const auto& id : ids) {
        sendKioskCommand(*tasks, services, KioskCommand{.type = "applySettings", .code = std::nullopt, .settings = fleet}, id);
    }
    // QString::arg takes qsizetype; a count of 1 drops the plural "s".
    const auto count = static_cast<qsizetype>(ids.size());
    return {QString("Pushed to %1 kiosk%2").arg(count).arg(count == 1 ? "" : "s"), std::move(ids)};
}

std::string joinedKioskIds(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) text += (text.empty() ? "" : ", ") + id;
    return text;
}

}  // namespace mevo
