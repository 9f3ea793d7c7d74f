/*
 * Shows the entitlements pane over grants in three conditions: waiting, refused and already sent.
 * The grants are written as JSON text into the settings store under the service's own keys, and a
 * separate service is then built on that store. Its surroundings are fixed answers, so the till
 * key and the active sale do not depend on the machine. The pane is created only after this
 * service is in its context, and is then loaded.
 */
#include "EntitlementsSamples.h"

#include <nlohmann/json.hpp>

#include "platform/SettingsStore.h"
#include "services/cloud/EntitlementService.h"
#include "state/AppSettings.h"
#include "ui/common/ViewContext.h"
#include "ui/entitlements/EntitlementsPane.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {
namespace {

using std::chrono::minutes;

// Builds one pending grant. A refusal text is what makes it a refused one: it then also gets a
// time two minutes back and a count of two, while a waiting grant keeps the defaults for both.
EntitlementGrant sampleGrant(const std::string& code, const std::string& ledgroId, std::optional<std::string> plu,
                             std::int64_t quantity, std::optional<std::string> refusal, Clock::TimePoint now) {
    EntitlementGrant grant;
    grant.code = code;
    grant.count = 1;
    grant.plu = std::move(plu);
    grant.quantity = quantity;
    grant.ledgroId = ledgroId;
    grant.account = "harbourphoto";
    grant.locationId = "LOC-0042";
    grant.refusal = std::move(refusal);
    // Tests the field, as the parameter has been moved from.
    if (grant.refusal) {
        grant.refusedAt = now - minutes(2);
        grant.refusals = 2;
    }
    return grant;
}

}  // namespace

std::unique_ptr<QWidget> entitlementsWithGrants(DesktopShell& shell, QWidget*&) {
    auto context = PaneContext::from(shell.context());
    auto settings = context.services.settings;
    const auto now = systemClock()->now();
    auto pending = nlohmann::json::array();
    // Two waiting grants followed by two refused ones. The last has no plu and a quantity of 0,
    // which covers a row without a product.
    for (const auto& grant :
         {sampleGrant("KX4-22", "0042-26-3f9a1c0e7b21", "DIGI-ALL", 1, std::nullopt, now),
          sampleGrant("MP7-05", "0042-26-a1b2c3d4e5f6", "DIGI-5", 3, std::nullopt, now),
          sampleGrant("QR2-91", "0042-26-77aa00bb11cc", "DIGI-SOLO", 1, "unknown plucode", now),
          sampleGrant("ZT8-40", "0042-26-5e6f7a8b9c0d", std::nullopt, 0, "unable to get account", now)}) {
        pending.push_back(toJson(grant));
    }
    // Replaces whatever pending list was stored, so repeated calls give the same four grants.
    settings->store().set(EntitlementService::kPendingKey, pending.dump());
    auto history = nlohmann::json::array();
    history.push_back(toJson(SentGrant{.code = "AB1-77", .count = 1, .sentAt = now - minutes(14), .plu = "DIGI-ALL",
                                       .quantity = 2, .ledgroId = "0042-26-0a1b2c3d4e5f"}));
    // Only the code, count and time are set here, so the pane also has to show a sent grant whose
    // optional fields are all empty.
    history.push_back(toJson(SentGrant{.code = "CD9-13",
                                       .count = 4,
                                       .sentAt = now - minutes(52),
                                       .plu = std::nullopt,
                                       .quantity = std::nullopt,
                                       .ledgroId = std::nullopt}));
    settings->store().set(EntitlementService::kHistoryKey, history.dump());

    EntitlementService::Surroundings surroundings;
    // Points at the store inside the settings but shares ownership of the settings object, so the
    // store stays alive as long as the service holds this pointer.
    surroundings.store = std::shared_ptr<SettingsStore>(settings, &settings->store());
    // No endpoint is given, so the service is offered no address for the sample grants.
    surroundings.endpoint = [] { return std::optional<std::string>(); };
    surroundings.tillKey = [](const std::string&) {
        return std::optional<std::string>("GLVRh4rb0ur1_0123456789abcdef0123456789abcdef");
    };
    // Reports success without keeping the key.
    surroundings.saveTillKey = [](const std::string&, const std::string&) { return true; };
    surroundings.tillKeyPrefix = [] { return std::string(); };
    // The same account and location as in sampleGrant, so the sale at the till and the pending
    // grants agree.
    surroundings.activeSale = [] { return std::optional<EntitlementService::Sale>({"harbourphoto", "LOC-0042"}); };
    surroundings.now = [] { return systemClock()->now(); };
    surroundings.foldWindow = std::nullopt;
    // Has to happen before the pane is constructed, because the pane receives its services through
    // this context.
    context.services.entitlements = std::make_shared<EntitlementService>(std::move(surroundings));
    auto pane = std::make_unique<EntitlementsPane>(context);
    pane->load();
    return pane;
}

}  // namespace mevo::screenshots
