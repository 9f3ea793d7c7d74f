#include "models/HeroAndDomainRecords.h"
#include "server/http/HTTPResponse.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/images/ImageService.h"

// GET /images/browse and POST /images/hero: a date folder's photos by code, and the photo a
// kiosk chose to show first for a code.
namespace mevo::routes {

// `date` is only compared as text with the indexed relative paths; no folder is opened, so
// it needs no path check.
RouteHandler imageBrowseHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images](const HTTPRequest& request) {
        std::optional<std::string> date;
        if (const auto it = request.queryParameters.find("date"); it != request.queryParameters.end()) date = it->second;
        return HTTPResponse::json(requireImages(images).browse(date));
    });
}

RouteHandler imageHeroHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images](const HTTPRequest& request) {
        constexpr const char* kInvalid = "Invalid hero payload";
        const auto hero = decodeBody<HeroOverrideRequest>(request, kInvalid);
        if (hero.code.empty()) throw RouteError(400, kInvalid);
        // An absent id removes the choice; an empty one is stored as it is.
        requireImages(images).setHeroOverride(hero.code, hero.imageId);
        return eventReply();
    });
}

}  // namespace mevo::routes
