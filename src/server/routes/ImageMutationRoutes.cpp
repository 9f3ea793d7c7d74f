#include <algorithm>
#include <climits>

#include "models/ImageRecords.h"
#include "server/http/HTTPResponse.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "services/images/ImageService.h"

// POST /images/rotate, /images/reassign and /images/renamecode. A request that reads but
// cannot be carried out is still 200: the service's outcome is the reply.
namespace mevo::routes {

RouteHandler imageRotateHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images](const HTTPRequest& request) {
        constexpr const char* kInvalid = "Invalid rotate payload";
        const auto rotation = decodeBody<ImageRotateRequest>(request, kInvalid);
        if (rotation.ids.empty()) throw RouteError(400, kInvalid);
        // Any angle beyond int is unsupported anyway; clamping keeps it so.
        const int degrees = static_cast<int>(std::clamp<std::int64_t>(rotation.degrees, INT_MIN, INT_MAX));
        return HTTPResponse::json(requireImages(images).rotate(rotation.ids, degrees));
    });
}

RouteHandler imageReassignHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images](const HTTPRequest& request) {
        constexpr const char* kInvalid = "Invalid reassign payload";
        const auto reassignment = decodeBody<ImageReassignRequest>(request, kInvalid);
        if (reassignment.ids.empty()) throw RouteError(400, kInvalid);
        ImageService& service = requireImages(images);
        // Ids the index does not know are dropped; the service checks the code.
        std::vector<std::filesystem::path> files;
        for (const auto& id : reassignment.ids) {
            if (auto file = service.fileLocation(id)) files.push_back(std::move(*file));
        }
        return HTTPResponse::json(service.reassign(files, reassignment.toCode));
    });
}

RouteHandler renameCodeHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images](const HTTPRequest& request) {
        constexpr const char* kInvalid = "Invalid rename payload";
        const auto rename = decodeBody<CodeRenameRequest>(request, kInvalid);
        if (rename.fromCode.empty()) throw RouteError(400, kInvalid);
        return HTTPResponse::json(requireImages(images).renameCode(rename.fromCode, rename.toCode, rename.date));
    });
}

}  // namespace mevo::routes
