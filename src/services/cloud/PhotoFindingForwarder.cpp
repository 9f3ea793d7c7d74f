#include "services/cloud/PhotoFindingForwarder.h"

#include <utility>

#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/http/ClientError.h"
#include "platform/http/HttpClient.h"
#include "services/cloud/CloudEndpoint.h"
#include "services/credentials/StoredCredentials.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"

namespace mevo {
namespace {

constexpr std::size_t kReplyCap = 64 * 1024;

bool isSuccess(int status) { return status >= 200 && status <= 299; }

// Text that is not UTF-8 cannot be written as JSON: such a forward is dropped unsent.
template <typename Json>
std::optional<std::string> compactText(const Json& json) {
    try {
        return json.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

PhotoFindingForwarder::PhotoFindingForwarder(std::shared_ptr<AppSettings> settings, std::shared_ptr<http::HttpClient> client,
                                             std::shared_ptr<const Clock> clock, ForwardLimits limits)
    : settings_(std::move(settings)), client_(std::move(client)), clock_(std::move(clock)), queue_(limits) {}

PhotoFindingForwarder::~PhotoFindingForwarder() { stop(); }

void PhotoFindingForwarder::requestStop() { queue_.requestStop(); }
void PhotoFindingForwarder::stop() { queue_.stop(); }

bool PhotoFindingForwarder::isUsableEmitSecret(const std::string& secret) {
    return !secret.empty() && secret != "REPLACE_ME" && !secret.starts_with("$(");
}

std::optional<PhotoFindingForwarder::Target> PhotoFindingForwarder::gate() const {
    Target target;
    target.secret = settings_->secrets().keychainLoad(kKioskEmitSecretAccount).value_or("");
    if (!isUsableEmitSecret(target.secret)) return std::nullopt;
    const auto active = storedActiveSet(clock_->now(), settings_->store(), listReports_);
    if (!active) return std::nullopt;
    target.account = active->activeAccount();
    if (target.account.empty()) return std::nullopt;
    target.location = active->activeLocation();
    return target;
}

std::optional<PhotoFindingForwarder::Outcome> PhotoFindingForwarder::post(const std::string& path, const Target& target,
                                                                          const std::string& body) {
    const auto url = cloudEndpoint(settings_->photoFindingBaseURL(), path);
    if (!url) return std::nullopt;
    http::ClientRequest request;
    request.method = http::Method::POST;
    request.url = *url;
    request.contentType = "application/json";
    request.headers["X-Template-Emit-Secret"] = target.secret;
    request.body = body;
    request.secret = true;
    request.timeout = std::chrono::seconds(15);
    request.totalTimeout = std::chrono::seconds(15);
    request.replyCap = kReplyCap;
    try {
        return Outcome{client_->send(request).status, std::nullopt};
    } catch (const http::ClientError& error) {
        if (http::isCancellation(error)) {
            // Shutdown ended it: counted in the queue's one shutdown line, not an error.
            queue_.noteCutShort();
            return std::nullopt;
        }
        return Outcome{0, std::string(error.what())};
    }
}

std::optional<nlohmann::json> PhotoFindingForwarder::imageEventList(const std::vector<KioskEvent>& events,
                                                                    const std::string& location) {
    const auto eventId = integerFromString(location);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& event : events) {
        std::string name;
        if (event.eventType == "search") name = "gallery.searched";
        else if (event.eventType == "image_view") name = "image.opened";
        else continue;
        if (!event.code || event.code->empty()) continue;
        nlohmann::json object{{"event", name}, {"code", *event.code}, {"source_app", "pos"}, {"actor_type", "customer"}};
        if (name == "image.opened") {
            const auto imageId = event.imageId ? integerFromString(*event.imageId) : std::nullopt;
            if (!imageId) continue;
            object["imageid"] = *imageId;
        }
        if (eventId) object["eventid"] = *eventId;
        list.push_back(std::move(object));
    }
    if (list.empty()) return std::nullopt;
    return list;
}

nlohmann::ordered_json PhotoFindingForwarder::sessionBody(const SessionSummaryPayload& summary, const SessionCounts& counts,
                                                          const std::string& account, const std::string& location) {
    using Json = nlohmann::ordered_json;
    const auto& usage = summary.featureUsage;
    Json packages = Json::array();
    for (const auto& package : summary.packages) {
        Json entry{{"plu_code", package.pluCode}, {"name", package.name}, {"quantity", package.quantity},
                   {"unit_price", package.unitPrice}};
        if (package.imageFilenames) entry["image_filenames"] = *package.imageFilenames;
        packages.push_back(std::move(entry));
    }
    Json flow = Json::array();
    for (const auto& step : summary.screenFlow) {
        Json entry{{"screen", step.screen}, {"entered_at", step.enteredAt}};
        if (step.dwellMs) entry["dwell_ms"] = *step.dwellMs;
        flow.push_back(std::move(entry));
    }
    Json taps = Json::array();
    for (const auto& tap : summary.taps) {
        taps.push_back(Json{{"screen", tap.screen}, {"label", tap.label}, {"x", tap.x}, {"y", tap.y}, {"count", tap.count}});
    }
    return Json{
        {"photographer", account},
        {"location_id", location},
        {"session_id", summary.sessionId},
        {"kiosk_id", summary.kioskId},
        {"code", summary.code},
        {"outcome", summary.outcome},
        {"started_at", summary.startedAt},
        {"ended_at", summary.endedAt},
        {"total_spend", summary.totalSpend},
        {"image_count", summary.imageCount},
        {"images_viewed", summary.imagesViewed},
        {"searches", counts.searches},
        {"add_to_carts", counts.addToCarts},
        {"checkout_starts", counts.checkoutStarts},
        {"feature_usage",
         Json{{"background_removal_used", usage.backgroundRemovalUsed},
              {"background_toggle_count", usage.backgroundToggleCount},
              {"overlay_used", usage.overlayUsed},
              {"template_switch_count", usage.templateSwitchCount},
              {"nudge_shown", usage.nudgeShown},
              {"nudge_accepted", usage.nudgeAccepted}}},
        {"packages", std::move(packages)},
        {"screen_flow", std::move(flow)},
        {"taps", std::move(taps)},
    };
}

void PhotoFindingForwarder::forwardImageEvents(std::vector<KioskEvent> events) {
    auto target = gate();
    if (!target) return;
    queue_.post([this, events = std::move(events), target = std::move(target)] {
        const auto list = imageEventList(events, target->location);
        if (!list) return;
        const std::string count = std::to_string(list->size());
        const auto body = compactText(nlohmann::json{{"photographer", target->account}, {"events", *list}});
        if (!body) return;
        const auto outcome = post("/api/image_event", *target, *body);
        if (!outcome) return;
        if (outcome->error) logError("QLM analytics: " + *outcome->error);
        else if (isSuccess(outcome->status))
            logInfo("QLM analytics forwarded " + count + " events (photographer: " + target->account + ")");
        else logError("QLM analytics HTTP " + std::to_string(outcome->status) + " forwarding " + count + " events");
    });
}

void PhotoFindingForwarder::forwardKioskHero(std::string code, std::string image, std::string kioskId) {
    if (code.empty() || image.empty()) return;
    auto target = gate();
    if (!target) return;
    queue_.post([this, code = std::move(code), image = std::move(image), kioskId = std::move(kioskId),
                 target = std::move(target)] {
        const auto body = compactText(nlohmann::json{{"photographer", target->account}, {"location", target->location},
                                                     {"code", code}, {"heroimage", image}, {"kiosk_id", kioskId}});
        if (!body) return;
        const auto outcome = post("/api/kiosk_hero", *target, *body);
        if (!outcome) return;
        if (outcome->error) logError("Kiosk hero: " + *outcome->error);
        else if (isSuccess(outcome->status))
            logInfo("Kiosk hero forwarded " + image + " for code " + code + " (photographer: " + target->account + ")");
        else logError("Kiosk hero HTTP " + std::to_string(outcome->status) + " forwarding code " + code);
    });
}

void PhotoFindingForwarder::forwardSession(SessionSummaryPayload summary, SessionCounts counts) {
    auto target = gate();
    if (!target) return;
    queue_.post([this, summary = std::move(summary), counts, target = std::move(target)] {
        const auto body = compactText(sessionBody(summary, counts, target->account, target->location));
        if (!body) return;
        const auto outcome = post("/api/kiosk_session", *target, *body);
        if (!outcome) return;
        if (outcome->error) logError("KioskSessionForwarder: " + *outcome->error);
        else if (isSuccess(outcome->status))
            logInfo("KioskSessionForwarder forwarded session " + summary.sessionId + " (" + summary.outcome + ", " +
                    std::to_string(summary.packages.size()) + " packages)");
        else logError("KioskSessionForwarder HTTP " + std::to_string(outcome->status) + " for session " + summary.sessionId);
    });
}

}  // namespace mevo
