#include "server/http/HTTPResponse.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/catalog/CatalogService.h"

// GET /sync/manifest and GET /sync/file: the catalogue a kiosk keeps in step with.
namespace mevo::routes {

RouteHandler syncManifestHandler(const RouteContext& context) {
    return BlockingHandler([catalog = context.catalog](const HTTPRequest&) {
        return HTTPResponse::json(requireCatalog(catalog).manifest());
    });
}

// The catalogue's refusals ("Invalid file path", "File not found: <path>") and read errors
// are thrown on and answered 500 with their text.
RouteHandler syncFileHandler(const RouteContext& context) {
    return BlockingHandler([catalog = context.catalog](const HTTPRequest& request) {
        const auto path = request.queryParameters.find("path");
        if (path == request.queryParameters.end()) throw RouteError(400, "Missing 'path' parameter");
        const auto type = request.queryParameters.find("type");
        auto file = requireCatalog(catalog).file(path->second,
                                                 type == request.queryParameters.end() ? "template" : type->second);
        return fileReply(std::move(file.file), file.contentType);
    });
}

}  // namespace mevo::routes
