#pragma once

#include <memory>

#include "server/routes/RouteHandler.h"

// A route that needs a service the context lacks answers an error instead of failing the
// process. The database and the theme service are optional: without one the route answers
// 503. The catalogue and image services are always created by the composition root; a
// context without one (a test server for other routes) answers 500.
namespace mevo::routes {

inline constexpr const char* kDatabaseNotAvailableMessage = "Database not available";
inline constexpr const char* kThemeServiceNotAvailableMessage = "Theme service not available";

// The service, or RouteError with its status and text.
DatabaseService& requireDatabase(const std::shared_ptr<DatabaseService>& database);
ThemeService& requireThemes(const std::shared_ptr<ThemeService>& themes);
CatalogService& requireCatalog(const std::shared_ptr<CatalogService>& catalog);
ImageService& requireImages(const std::shared_ptr<ImageService>& images);

}  // namespace mevo::routes
