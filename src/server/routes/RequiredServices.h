#pragma once

#include <memory>

#include "server/routes/RouteHandler.h"

// The optional services: a route that needs one that is absent answers 503.
namespace mevo::routes {

inline constexpr const char* kDatabaseNotAvailableMessage = "Database not available";
inline constexpr const char* kThemeServiceNotAvailableMessage = "Theme service not available";

// The service, or RouteError 503 with its text.
DatabaseService& requireDatabase(const std::shared_ptr<DatabaseService>& database);
ThemeService& requireThemes(const std::shared_ptr<ThemeService>& themes);

}  // namespace mevo::routes
