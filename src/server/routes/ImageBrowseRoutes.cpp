#include "models/HeroAndDomainRecords.h"
#include "server/http/HTTPResponse.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/database/DatabaseService.h"
#include "services/cloud/PhotoFindingForwarder.h"
#include "services/images/ImageService.h"

// GET /images/browse, POST /images/hero and POST /videohero: a date folder's photos by code,
// the photo a kiosk chose to show first for a code, and the hero a kiosk's video showed.
namespace mevo::routes {
namespace {

// Each group gets the email and phone of its code's newest contact, both from that one row:
// a detail the newest row lacks is left out, never taken from an older row.
void addLatestContacts(ImageBrowseResponse& browse, DatabaseService& database) {
    std::vector<std::string> codes;
    codes.reserve(browse.groups.size());
    for (const auto& group : browse.groups) codes.push_back(group.code);
    const auto contacts = database.latestContacts(codes);
    for (auto& group : browse.groups) {
        const auto contact = contacts.find(group.code);
        if (contact == contacts.end()) continue;
        group.email = contact->second.email;
        group.phone = contact->second.phone;
    }
}

}  // namespace

// `date` is only compared as text with the indexed relative paths; no folder is opened, so
// it needs no path check.
// Without a database the groups go out without contact details.
RouteHandler imageBrowseHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images, database = context.database](const HTTPRequest& request) {
        std::optional<std::string> date;
        if (const auto it = request.queryParameters.find("date"); it != request.queryParameters.end()) date = it->second;
        auto browse = requireImages(images).browse(date);
        if (database && !browse.groups.empty()) addLatestContacts(browse, *database);
        return HTTPResponse::json(browse);
    });
}

RouteHandler imageHeroHandler(const RouteContext& context) {
    return BlockingHandler([images = context.images](const HTTPRequest& request) {
        constexpr const char* kInvalid = "Invalid hero payload";
        const auto hero = decodeBody<HeroOverrideRequest>(request, kInvalid);
        if (hero.code.empty()) throw RouteError(400, kInvalid);
        // An absent id removes the choice; an empty one is stored as it is.
        requireImages(images).setHeroOverride(hero.code, hero.imageId);
        return eventReply();
    });
}

// Stores nothing: the choice only goes on to the photo-finding service, after the reply.
RouteHandler videoHeroHandler(const RouteContext& context) {
    return BlockingHandler([forwarder = context.photoFinding](const HTTPRequest& request) {
        constexpr const char* kInvalid = "Invalid video hero payload";
        const auto hero = decodeBody<VideoHeroRequest>(request, kInvalid);
        if (hero.code.empty() || hero.image.empty()) throw RouteError(400, kInvalid);
        if (forwarder) forwarder->forwardKioskHero(hero.code, hero.image, hero.kioskId.value_or("Unknown"));
        return eventReply();
    });
}

}  // namespace mevo::routes
