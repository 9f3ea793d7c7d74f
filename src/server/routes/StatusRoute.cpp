// GET /status: the kiosk's first call and its regular poll. Built from the settings and the
// status figures the main loop publishes, so it never waits on the main loop or a worker (a
// quick route); no log line of its own (the reply carries staff PINs).
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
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

StatusResponse statusResponse(const AppSettings& settings, const StatusFigures& figures, double uptime) {
    StatusResponse status;
    status.name = kStatusName;
    status.version = *kVersion ? kVersion : kDefaultVersion;
    status.location = settings.locationName();
    status.photographer = settings.photographer();
    status.locationId = settings.locationId();
    status.eventCode = settings.eventCode();
    status.storeNumber = nonEmpty(settings.storeNumber());
    status.zemaVersion = settings.zemaVersion();
    status.uptime = uptime;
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

// Kiosks poll this all day while the settings and figures rarely change, so the encoded
// body is kept until either does, split where the uptime goes; only the uptime is encoded
// per request. The bytes are those a whole encoding would give.
class StatusBody {
public:
    HTTPResponse reply(const AppSettings& settings, const std::shared_ptr<const StatusFigures>& figures) {
        // The revision is read before the values: a write in between only costs a rebuild.
        const auto revision = settings.revision();
        const double uptime = figures->startTime
                                  ? std::chrono::duration<double>(settings.clock().now() - *figures->startTime).count()
                                  : 0;
        auto kept = current();
        if (!kept || kept->revision != revision || kept->figures != figures) {
            kept = encode(settings, figures, revision);
            if (!kept) return HTTPResponse::json(statusResponse(settings, *figures, uptime));
            std::lock_guard lock(mutex_);
            kept_ = kept;
        }
        // Encoded as nlohmann encodes a number, so the text matches a whole encoding.
        std::string body;
        const auto number = nlohmann::json(uptime).dump();
        body.reserve(kept->before.size() + number.size() + kept->after.size());
        body.append(kept->before).append(number).append(kept->after);
        return HTTPResponse::encodedJson(std::move(body));
    }

private:
    struct Encoded {
        std::uint64_t revision = 0;
        std::shared_ptr<const StatusFigures> figures;
        std::string before;  // up to the uptime's number
        std::string after;
    };

    std::shared_ptr<const Encoded> current() {
        std::lock_guard lock(mutex_);
        return kept_;
    }

    // None when the reply cannot be split (the caller then encodes it whole).
    static std::shared_ptr<const Encoded> encode(const AppSettings& settings,
                                                 const std::shared_ptr<const StatusFigures>& figures,
                                                 std::uint64_t revision) {
        // A value no uptime of a running server has and no count can be (not whole), found
        // as a key of the top level only (its indent).
        constexpr double kMarker = 7340033.125;
        const auto response = HTTPResponse::json(statusResponse(settings, *figures, kMarker));
        if (response.statusCode != 200 || !response.body) return nullptr;
        const std::string& text = *response.body;
        const std::string key = "\n  \"uptime\": " + nlohmann::json(kMarker).dump();
        const auto at = text.find(key);
        if (at == std::string::npos || text.find(key, at + 1) != std::string::npos) return nullptr;
        const auto numberAt = at + key.size() - nlohmann::json(kMarker).dump().size();
        auto encoded = std::make_shared<Encoded>();
        encoded->revision = revision;
        encoded->figures = figures;
        encoded->before = text.substr(0, numberAt);
        encoded->after = text.substr(at + key.size());
        return encoded;
    }

    std::mutex mutex_;
    std::shared_ptr<const Encoded> kept_;  // guarded by mutex_
};

}  // namespace

RouteHandler statusHandler(const RouteContext& context) {
    return QuickHandler{[state = context.appState, settings = context.settings,
                         body = std::make_shared<StatusBody>()](const HTTPRequest&) {
        return body->reply(*settings, state->statusFigures());
    }};
}

}  // namespace mevo::routes
