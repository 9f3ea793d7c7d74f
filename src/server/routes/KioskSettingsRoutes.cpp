#include "models/KioskSettingsResponse.h"
#include "server/routes/RouteHandlers.h"
#include "state/AppSettings.h"

// A kiosk's effective settings.
namespace mevo::routes {

RouteHandler kioskSettingsHandler(const RouteContext& context) {
    return BlockingHandler([settings = context.settings](const HTTPRequest& request) {
        const auto kioskId = request.queryParameters.find("kioskId");
        const std::string id = kioskId == request.queryParameters.end() ? "" : kioskId->second;
        return HTTPResponse::json(KioskSettingsResponse{settings->effectiveKioskSettings(id)});
    });
}

}  // namespace mevo::routes
