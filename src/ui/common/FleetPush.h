#pragma once

#include <QString>
#include <string>
#include <vector>

#include "server/ServiceSet.h"

namespace mevo {

class AppStateModel;
class BackgroundTask;

struct FleetPushResult {
    // "Pushed to 2 kiosks", "Pushed to 1 kiosk", "No kiosks online" or "Not available".
    QString text;
    // The kiosks sent to, in byte order; empty when none was.
    std::vector<std::string> kioskIds;
};

// Sends "applySettings" with the fleet settings as stored now (every pane's keys, per-kiosk
// overrides not applied) to each kiosk online by the model's clock, without waiting. Call it
// once the pane's write is stored. The caller logs the ids it pushed to.
FleetPushResult pushFleetToOnlineKiosks(AppStateModel* model, BackgroundTask* tasks, const ServiceSet& services);

// "A, B": ids for a log line.
std::string joinedKioskIds(const std::vector<std::string>& ids);

}  // namespace mevo
