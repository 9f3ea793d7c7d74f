#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/SearchReplyCache.h"
#include "server/http/HTTPResponse.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageService.h"
#include "services/themes/ThemeService.h"
#include "models/ImageSearchScope.h"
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

// Appends one part of a cache key, written with its length so no two states read alike.
void appendPart(std::string& key, std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

// Everything the free-print offer reads: the active theme, its file and the claims stored.
// Empty when the offer cannot apply.
std::string offerStamp(ThemeService* themes, DatabaseService* database,
                       const AppSettings& settings) {
    if (!themes || !settings.featureThemedMode()) return {};
    std::string stamp;
    // Before the count is read, so a claim stored meanwhile changes the key of later searches.
    appendPart(stamp, database ? std::to_string(database->freePrintsRevision()) : "-");
    try {
        const auto active = themes->activeThemeName();
        appendPart(stamp, active ? "+" + *active : "-");
        if (active) appendPart(stamp, themes->themeFileStamp(*active));
    } catch (const std::exception&) {
        appendPart(stamp, "!");  // the offer fails the same way: the plain result
    }
    return stamp;
}

// The key of a kept reply the socket thread may answer with: the code and the revisions of
// everything the reply is made from that moves in memory when it changes (the settings, the
// image service's index, hero choices and watched files, the free prints claimed).
std::string shortcutKey(const std::string& code, const AppSettings& settings, const ImageService& images,
                        const DatabaseService* database) {
    std::string key;
    appendPart(key, code);
    appendPart(key, std::to_string(settings.revision()));
    appendPart(key, std::to_string(images.searchRevision()));
    appendPart(key, database ? std::to_string(database->freePrintsRevision()) : "-");
    return key;
}

// What moves on disk without anyone telling (a theme file replaced, a sidecar while the
// folder is not watched, the day turning) is read again by a worker this often at most: a
// reply kept longer goes back to the full check before the socket thread answers with it.
constexpr auto kShortcutCheckAge = std::chrono::seconds(1);

}  // namespace

RouteHandler searchHandler(const RouteContext& context) {
    auto cache = std::make_shared<SearchReplyCache>();
    auto shortcuts = std::make_shared<SearchReplyCache>(SearchReplyCache::kDefaultCapacityBytes / 4);
    // On the socket thread: a reply kept under the same revisions, checked within the age.
    auto fromMemory = [images = context.images, settings = context.settings, database = context.database,
                       shortcuts](const HTTPRequest& request) -> std::optional<HTTPResponse> {
        const auto code = request.queryParameters.find("code");
        if (code == request.queryParameters.end() || !images) return std::nullopt;
        const auto kept = shortcuts->find(shortcutKey(code->second, *settings, *images, database.get()),
                                          settings->clock().now(), kShortcutCheckAge);
        if (!kept) return std::nullopt;
        images->logSearch(code->second, kept->outcome, std::chrono::milliseconds(0));
        // Sent from the kept entry itself: no copy of the reply per request.
        return HTTPResponse::encodedJson(std::shared_ptr<const std::string>(kept, &kept->body));
    };
    auto search = [images = context.images, settings = context.settings, themes = context.themes,
                   database = context.database, cache, shortcuts](const HTTPRequest& request) {
        const auto start = std::chrono::steady_clock::now();
        const auto code = request.queryParameters.find("code");
        if (code == request.queryParameters.end()) throw RouteError(400, "Missing 'code' parameter");
        auto& imageService = requireImages(images);
        // Read before anything the reply is made from, so a change landing meanwhile moves
        // the revisions past the ones the reply is kept under, and its check is never dated
        // later than what it read.
        const auto shortcut = shortcutKey(code->second, *settings, imageService, database.get());
        const auto checkedAt = settings->clock().now();
        // Every part is read before the reply is made, so a reply is never older than its key:
        // a change that lands meanwhile only makes the kept reply newer than its key says.
        std::string key;
        appendPart(key, code->second);
        appendPart(key, std::to_string(settings->revision()));
        // Read at every request: a change in the settings window applies to the next search.
        const auto scope = settings->imageSearchScope();
        const bool favoriteMode = settings->favoriteModeEnabled();
        appendPart(key, toString(scope));
        appendPart(key, favoriteMode ? "favorites" : "all");
        appendPart(key, imageService.searchStamp(code->second, scope));
        appendPart(key, offerStamp(themes.get(), database.get(), *settings));

        if (auto kept = cache->find(key)) {
            imageService.logSearch(code->second, kept->outcome,
                                   std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start));
            auto reply = HTTPResponse::encodedJson(std::shared_ptr<const std::string>(kept, &kept->body));
            // Checked again just now: the socket thread may answer with it for a while.
            shortcuts->insert(shortcut, std::move(kept), checkedAt);
            return reply;
        }
        SearchOutcome outcome;
        auto result = imageService.search(code->second, scope, favoriteMode, &outcome);
        offerFreePrint(result, code->second, themes.get(), database.get(), *settings);
        auto reply = HTTPResponse::json(result);
        if (reply.statusCode == 200 && reply.body) {
            auto entry = std::make_shared<const SearchReplyCache::Entry>(SearchReplyCache::Entry{*reply.body, std::move(outcome)});
            cache->insert(key, entry);
            shortcuts->insert(shortcut, std::move(entry), checkedAt);
        }
        return reply;
    };
    return ShortcutHandler{std::move(fromMemory), std::move(search)};
}

}  // namespace mevo::routes
