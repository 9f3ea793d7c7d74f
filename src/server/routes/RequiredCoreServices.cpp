/*
 * Turns a shared pointer that may be empty into a plain reference, throwing a RouteError with
 * status 500 for an empty one.
 */
#include "server/routes/RequiredCoreServices.h"

namespace mevo::routes {

CatalogService& requireCatalog(const std::shared_ptr<CatalogService>& catalog) {
    if (!catalog) throw RouteError(500, "Catalog service not available");
    return *catalog;
}

ImageService& requireImages(const std::shared_ptr<ImageService>& images) {
    if (!images) throw RouteError(500, "Image service not available");
    return *images;
}

}  // namespace mevo::routes
