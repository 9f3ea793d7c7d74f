#include "server/http/HTTPResponse.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageService.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"

// GET /search: a guest's photos by code.
namespace mevo::routes {
namespace {

// In themed mode a code carries the active theme's free-print package until the free prints
// claimed for it reach the theme's limit. Anything missing on the way (no index, no active
// theme, a theme that does not load, no database) leaves the plain result: the guest still
// gets the photos.
void offerFreePrint(ImageSearchResponse& result, const std::string& code, ThemeService* themes,
                    DatabaseService* database, const AppSettings& settings) {
    if (result.results.empty() || !themes || !settings.featureThemedMode()) return;
    try {
        const auto active = themes->activeThemeName();
        if (!active) return;
        const Theme theme = themes->loadTheme(*active);
        if (!theme.skipButtonPlu || !database) return;
        if (database->freePrintCount(code) < theme.freePrintLimit.value_or(1)) result.autoPrintPlu = theme.skipButtonPlu;
    } catch (const std::exception&) {
        // The offer is extra; the photos go out regardless.
    }
}

}  // namespace

RouteHandler searchHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images, settings = context.settings, themes = context.themes,
                            database = context.database](const HTTPRequest& request) {
        const auto code = request.queryParameters.find("code");
        if (code == request.queryParameters.end()) throw RouteError(400, "Missing 'code' parameter");
        // Read at every request: a change in the settings window applies to the next search.
        auto result =
            requireImages(images).search(code->second, settings->imageSearchScope(), settings->favoriteModeEnabled());
        offerFreePrint(result, code->second, themes.get(), database.get(), *settings);
        return HTTPResponse::json(result);
    });
}

}  // namespace mevo::routes
