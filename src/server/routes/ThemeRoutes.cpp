// POST /themes/publish and POST /themes/asset: a kiosk sends a theme and its artwork to the
// theme store. Kiosks sync the catalogue after publishing, so its cached manifest goes.
#include <filesystem>
#include <optional>
#include <string>

#include "server/http/HTTPResponse.h"
#include "server/routes/ErrorReplies.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/catalog/CatalogService.h"
#include "services/themes/ThemeError.h"
#include "services/themes/ThemeService.h"

namespace mevo::routes {
namespace {

std::optional<std::string> query(const HTTPRequest& request, const char* key) {
    const auto found = request.queryParameters.find(key);
    if (found == request.queryParameters.end()) return std::nullopt;
    return found->second;
}

bool isPresent(const std::optional<std::string>& value) { return value && !value->empty(); }

void dropManifest(const std::shared_ptr<CatalogService>& catalog) {
    if (catalog) catalog->invalidateCache();
}

// A folder the store cannot make or move is the store's failure like any other it reports:
// 400 with its description. The whole text names server paths, so only the log has it.
template <typename Call>
void storeCall(Call&& call) {
    try {
        call();
    } catch (const std::filesystem::filesystem_error& error) {
        throw ThemeError::writeFailed(fileErrorCause(error));
    }
}

}  // namespace

RouteHandler themePublishHandler(const RouteContext& context) {
    return BlockingHandler([themes = context.themes, catalog = context.catalog](const HTTPRequest& request) {
        ThemeService& store = requireThemes(themes);
        const auto name = query(request, "name");
        if (!isPresent(name)) throw RouteError(400, "Missing name");
        if (!request.body || request.body->empty()) throw RouteError(400, "Missing theme.json body");
        const bool activate = query(request, "activate") == "true";
        storeCall([&] { store.publishFromKiosk(*name, query(request, "display"), *request.body, activate); });
        dropManifest(catalog);
        return eventReply();
    });
}

RouteHandler themeAssetHandler(const RouteContext& context) {
    return BlockingHandler([themes = context.themes, catalog = context.catalog](const HTTPRequest& request) {
        ThemeService& store = requireThemes(themes);
        const auto name = query(request, "name");
        const auto file = query(request, "file");
        if (!isPresent(name) || !isPresent(file)) throw RouteError(400, "Missing name or file");
        if (!request.body || request.body->empty()) throw RouteError(400, "Missing asset body");
        storeCall([&] { store.writeAsset(*name, *file, *request.body); });
        dropManifest(catalog);
        return eventReply();
    });
}

}  // namespace mevo::routes
