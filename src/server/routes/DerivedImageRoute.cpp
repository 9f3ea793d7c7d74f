#include "models/ImageRecords.h"
#include "server/http/HTTPResponse.h"
#include "server/routes/ErrorReplies.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "services/images/ImageService.h"

// POST /images/derived: a composite made on the kiosk, stored beside the photos.
namespace mevo::routes {

RouteHandler derivedImageHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images](const HTTPRequest& request) {
        const auto name = request.queryParameters.find("name");
        if (name == request.queryParameters.end() || name->second.empty()) throw RouteError(400, "Missing name");
        if (!request.body || request.body->empty()) throw RouteError(400, "Missing image body");
        ImageService& service = requireImages(images);
        std::string relativePath;
        try {
            relativePath = service.saveDerivedImage(name->second, *request.body);
        } catch (const std::filesystem::filesystem_error& error) {
            // A refused name and a failed write alike are the kiosk's 400, with their text;
            // a write's without the server's paths.
            throw RouteError(400, fileErrorCause(error));
        } catch (const std::exception& error) {
            throw RouteError(400, error.what());
        }
        return HTTPResponse::json(DerivedImageResponse{relativePath});
    });
}

}  // namespace mevo::routes
