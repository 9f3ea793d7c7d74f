// GET /status: the kiosk's first call and its regular poll. Filled afresh on every request
// from the settings and the status figures the main loop publishes, so it never waits on the
// main loop or a worker (a quick route); no log line of its own (the reply carries staff PINs).
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "models/StatusResponse.h"
#include "platform/Version.h"
#include "server/routes/RouteHandlers.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace mevo::routes {
namespace {

constexpr const char* kStatusName = "ZEMA Kiosk Mevo";
constexpr const char* kDefaultVersion = "1.0.0";

std::optional<std::string> nonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::vector<std::string>> nonEmpty(std::vector<std::string> list) {
    if (list.empty()) return std::nullopt;
    return list;
}

std::optional<std::string> fleetValue(const KioskSettings& fleet, const std::string& key) {
    const auto found = fleet.find(key);
    if (found == fleet.end()) return std::nullopt;
    return found->second;
}

StatusResponse statusResponse(const AppSettings& settings, const StatusFigures& figures) {
    StatusResponse status;
    status.name = kStatusName;
    status.version = *kVersion ? kVersion : kDefaultVersion;
    status.location = settings.locationName();
    status.photographer = settings.photographer();
    status.locationId = settings.locationId();
    status.eventCode = settings.eventCode();
    status.storeNumber = nonEmpty(settings.storeNumber());
    status.zemaVersion = settings.zemaVersion();
    status.uptime = figures.startTime
                        ? std::chrono::duration<double>(settings.clock().now() - *figures.startTime).count()
                        : 0;
    status.printCountsByKiosk = figures.printCountsByKiosk;
    status.printCountTotal = figures.printCountTotal;
    if (settings.featureThemedMode()) status.activeTheme = nonEmpty(settings.activeTheme());
    status.addonPlus = nonEmpty(settings.addonPlus());
    status.featureBackgrounds = settings.featureBackgrounds();
    status.featurePayments = settings.featurePayments();
    status.featureRegistrationLookup = settings.registrationLookupEnabled();
    status.autoSelectPrepurchased = settings.autoSelectPrepurchased();
    status.registrationRequireConfirm = settings.registrationRequireConfirm();

    // Read once, as a whole: a fleet dictionary that does not read is empty.
    const auto fleet = settings.fleetSettings();
    const bool allowBrowse = fleetValue(fleet, "kioskAllowBrowse") == "true";
    status.allowBrowse = allowBrowse;
    if (allowBrowse) status.staffBrowsePin = fleetValue(fleet, "staffBrowsePin");
    status.staffReprintPin = fleetValue(fleet, "staffReprintPin");
    status.staffSupportPin = fleetValue(fleet, "staffSupportPin");

    status.digitalPlu = nonEmpty(settings.digitalPlu());
    status.domainConfig = settings.domainConfig();
    return status;
}

}  // namespace

RouteHandler statusHandler(const RouteContext& context) {
    return QuickHandler{[state = context.appState, settings = context.settings](const HTTPRequest&) {
        return HTTPResponse::json(statusResponse(*settings, *state->statusFigures()));
    }};
}

}  // namespace mevo::routes
