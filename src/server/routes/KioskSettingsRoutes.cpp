#include "models/KioskSettingsResponse.h"
#include "server/routes/KioskIdParameter.h"
#include "server/routes/RouteHandlers.h"
#include "state/AppSettings.h"

// A kiosk's effective settings.
namespace mevo::routes {

RouteHandler kioskSettingsHandler(const RouteContext& context) {
    return BlockingHandler([settings = context.settings](const HTTPRequest& request) {
        // Without a usable id: the fleet's settings.
        return HTTPResponse::json(KioskSettingsResponse{settings->effectiveKioskSettings(kioskIdParameter(request).value_or(""))});
    });
}

}  // namespace mevo::routes
