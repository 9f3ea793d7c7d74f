#include "server/http/HTTPResponse.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"

// GET /search: a guest's photos by code.
namespace mevo::routes {

// The free-print offer (the active theme's package in `autoPrintPlu`) needs the theme
// service; without one the search result goes out as the image service gave it.
RouteHandler searchHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images, settings = context.settings](const HTTPRequest& request) {
        const auto code = request.queryParameters.find("code");
        if (code == request.queryParameters.end()) throw RouteError(400, "Missing 'code' parameter");
        // Read at every request: a change in the settings window applies to the next search.
        return HTTPResponse::json(
            requireImages(images).search(code->second, settings->imageSearchScope(), settings->favoriteModeEnabled()));
    });
}

}  // namespace mevo::routes
