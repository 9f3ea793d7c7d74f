#include "server/http/HTTPResponse.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/images/ImageService.h"

// GET /images/{id}/thumbnail and /preview: scaled JPEG copies with ETag revalidation.
namespace mevo::routes {
namespace {

using DerivativeOf = DerivativeKind (ImageService::*)() const;

BlockingHandler derivativeHandler(std::shared_ptr<ImageService> images, DerivativeOf derivativeOf) {
    return [images = std::move(images), derivativeOf](const HTTPRequest& request) {
        const auto id = request.pathParameters.find("id");
        if (id == request.pathParameters.end()) throw RouteError(400, "Missing image ID");
        ImageService& service = requireImages(images);
        // The limits are the service's current ones, so a changed limit names a new copy.
        const DerivativeKind kind = (service.*derivativeOf)();

        // Revalidation is one tag look-up: the tag must equal the header exactly (no list
        // or weak-tag parsing), and no image is opened.
        if (const auto ifNoneMatch = request.header("if-none-match")) {
            const auto tag = service.cachedETag(id->second, kind.label);
            if (tag && *tag == *ifNoneMatch) {
                HTTPResponse notModified;
                notModified.statusCode = 304;
                notModified.statusMessage = HTTPResponse::statusText(304);
                notModified.headers["ETag"] = *tag;
                return notModified;
            }
        }

        auto made = service.derivative(id->second, kind.label, kind.maxSide);
        std::map<std::string, std::string> headers{{"Cache-Control", "public, max-age=3600"}};
        if (const auto tag = service.cachedETag(id->second, kind.label)) headers["ETag"] = *tag;
        if (made.file) return fileReply(std::move(made.file), "image/jpeg", headers);
        return rawReply(std::move(made.bytes), "image/jpeg", 200, headers);
    };
}

}  // namespace

RouteHandler thumbnailHandler(const RouteContext& context) {
    return derivativeHandler(context.images, &ImageService::thumbnailDerivative);
}

RouteHandler previewHandler(const RouteContext& context) {
    return derivativeHandler(context.images, &ImageService::previewDerivative);
}

}  // namespace mevo::routes
