// Registration lookup for kiosks. A lookup can wait on three slow requests to the
// registration server, so these routes park and the bridge's own workers do the waiting:
// a hanging server holds no request worker. Kiosks get summaries, codes and packages only,
// never contact details. Nothing here logs; the bridge logs the server's failures.
#include <cstdint>
#include <optional>
#include <string>

#include "models/RegistrationRecords.h"
#include "platform/Crypto.h"
#include "platform/PlainText.h"
#include "server/routes/AnalyticsParameters.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "services/registration/RegistrationBridge.h"
#include "state/AppSettings.h"

namespace mevo::routes {
namespace {

constexpr const char* kDisabledMessage = "Registration lookup disabled";
constexpr int kForbidden = 403;

using Bridge = std::shared_ptr<RegistrationBridge>;

// Tests the bridge as well as the setting, so a handler may dereference the bridge once this has
// returned true. It is asked on each request, before any work is posted.
bool enabled(const AppSettings& settings, const Bridge& bridge) {
    return bridge && settings.registrationLookupEnabled();
}

// The daily support code: the prefix and the day of the month in two digits. Made per
// request, never kept; an empty prefix turns it off.
std::optional<std::string> supportCode(const AppSettings& settings, const RegistrationBridge& bridge) {
    const auto prefix = settings.registrationSupportCodePrefix();
    if (prefix.empty()) return std::nullopt;
    const auto today = bridge.todayKey();  // "yyyy-MM-dd"
    // The last two characters are the day with its leading zero: on a day whose key ends in "-07",
    // the prefix "AB" gives "AB07".
    return prefix + today.substr(today.size() - 2);
}

// True when the typed code equals the staff's override code or today's support code. Either may be
// unset, and an unset code matches nothing.
bool overrideAccepted(const AppSettings& settings, const RegistrationBridge& bridge,
                      const std::optional<std::string>& typed) {
    // Only the typed text is trimmed; the configured codes are compared exactly as they are
    // stored.
    const auto code = trimSpacesAndTabs(typed.value_or(""));
    if (code.empty()) return false;
    const auto staff = settings.registrationOverrideCode();
    // Codes are compared with constantTimeEquals rather than ==, whose running time can depend on
    // how many leading characters agree.
    if (!staff.empty() && constantTimeEquals(code, staff)) return true;
    const auto support = supportCode(settings, bridge);
    return support && constantTimeEquals(code, *support);
}

// An absent parameter and an empty one both come back as an empty string, so callers cannot tell
// them apart.
std::string parameter(const std::map<std::string, std::string>& parameters, const std::string& name) {
    const auto found = parameters.find(name);
    return found == parameters.end() ? std::string() : found->second;
}

}  // namespace

RouteHandler registrationListHandler(const RouteContext& context) {
    return ParkedHandler([settings = context.settings, bridge = context.registration](const HTTPRequest& request,
                                                                                         Reply reply) {
        // With lookup off the kiosk gets an ordinary reply with an empty list, not an error;
        // verify and advance answer 403 instead.
        if (!enabled(*settings, bridge)) {
            reply(HTTPResponse::json(RegistrationListResponse{}));
            return;
        }
        // The query text is copied into the task because the request is only borrowed from the
        // caller, while the task may run after this handler has returned.
        bridge->post("registration list", [bridge, reply, query = parameter(request.queryParameters, "q")] {
            reply(HTTPResponse::json(RegistrationListResponse{bridge->listRegistrations(query)}));
        });
    });
}

RouteHandler registrationVerifyHandler(const RouteContext& context) {
    return ParkedHandler([settings = context.settings, bridge = context.registration](const HTTPRequest& request,
                                                                                         Reply reply) {
        if (!enabled(*settings, bridge)) throw RouteError(kForbidden, kDisabledMessage);
        const auto body = decodeBody<RegistrationVerifyRequest>(request, "Invalid verify payload");
        // Two things release a registration without the guest's details: an accepted override
        // code, or a setting that asks for no confirmation. This is settled before the post, so a
        // settings change while the task waits does not alter the answer.
        const bool released = overrideAccepted(*settings, *bridge, body.override) || !settings->registrationRequireConfirm();
        bridge->post("registration verify", [bridge, reply, body, released] {
            // A released request is looked up by id alone and ignores any last4 or email sent with
            // it; otherwise both go to verify.
            reply(HTTPResponse::json(released ? bridge->registration(body.id)
                                              : bridge->verify(body.id, body.last4, body.email)));
        });
    });
}

RouteHandler registrationAdvanceHandler(const RouteContext& context) {
    return ParkedHandler([settings = context.settings, bridge = context.registration](const HTTPRequest& request,
                                                                                         Reply reply) {
        if (!enabled(*settings, bridge)) throw RouteError(kForbidden, kDisabledMessage);
        const auto body = decodeBody<RegistrationAdvanceRequest>(request, "Invalid advance payload");
        bridge->post("registration advance", [bridge, reply, id = body.id] {
            // The reply is sent once this call has returned. No result is taken from it, so "ok"
            // says no more than that it ended without throwing.
            bridge->advance(id);
            reply(HTTPResponse::json(nlohmann::json{{"ok", true}}));
        });
    });
}

RouteHandler registrationByCodeHandler(const RouteContext& context) {
    return ParkedHandler([settings = context.settings, bridge = context.registration](const HTTPRequest& request,
                                                                                         Reply reply) {
        // As with the list, lookup being off reads as nothing found: the reply is a
        // PrepurchasedResponse left at its defaults.
        if (!enabled(*settings, bridge)) {
            reply(HTTPResponse::json(PrepurchasedResponse{}));
            return;
        }
        bridge->post("registration by code", [bridge, reply, code = parameter(request.pathParameters, "code")] {
            reply(HTTPResponse::json(PrepurchasedResponse{bridge->registrationByCode(code)}));
        });
    });
}

}  // namespace mevo::routes
