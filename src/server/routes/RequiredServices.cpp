#include "server/routes/RequiredServices.h"

namespace mevo::routes {

DatabaseService& requireDatabase(const std::shared_ptr<DatabaseService>& database) {
    if (!database) throw RouteError(503, kDatabaseNotAvailableMessage);
    return *database;
}

ThemeService& requireThemes(const std::shared_ptr<ThemeService>& themes) {
    if (!themes) throw RouteError(503, kThemeServiceNotAvailableMessage);
    return *themes;
}

}  // namespace mevo::routes
