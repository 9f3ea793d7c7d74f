/*
 * Checks that a service is present before a handler uses it, with one shared template behind the
 * named functions, which differ only in status and text.
 */
#include "server/routes/RequiredServices.h"

namespace mevo::routes {
namespace {

// The reference does not share ownership, so the caller's shared pointer must outlive its use.
template <typename Service>
Service& required(const std::shared_ptr<Service>& service, int status, const char* message) {
    if (!service) throw RouteError(status, message);
    return *service;
}

}  // namespace

DatabaseService& requireDatabase(const std::shared_ptr<DatabaseService>& database) {
    return required(database, 503, kDatabaseNotAvailableMessage);
}

ThemeService& requireThemes(const std::shared_ptr<ThemeService>& themes) {
    return required(themes, 503, kThemeServiceNotAvailableMessage);
}

CatalogService& requireCatalog(const std::shared_ptr<CatalogService>& catalog) {
    return required(catalog, 500, "Catalog service not available");
}

ImageService& requireImages(const std::shared_ptr<ImageService>& images) {
    return required(images, 500, "Image service not available");
}

}  // namespace mevo::routes
