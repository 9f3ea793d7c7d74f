// Per-code guest data that outlives a kiosk session: contact details left at checkout,
// free-print claims and favourites.
#include <cstdint>
#include <limits>

#include "models/GuestRecords.h"
#include "platform/Log.h"
#include "server/routes/AnalyticsParameters.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/cloud/ContactUploadService.h"
#include "services/database/DatabaseService.h"

namespace mevo::routes {
namespace {

constexpr const char* kInvalidContactMessage = "Invalid contact payload";
constexpr const char* kInvalidClaimMessage = "Invalid free print claim";
constexpr const char* kInvalidFavoritesMessage = "Invalid favorites payload";
constexpr const char* kMissingCodeMessage = "Missing code";

bool presentAndNotEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string requiredCode(const HTTPRequest& request) {
    auto code = queryParameter(request, "code");
    if (!code || code->empty()) throw RouteError(400, kMissingCodeMessage);
    return std::move(*code);
}

}  // namespace

RouteHandler contactsHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database, uploads = context.contactUploads](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto contact = decodeBody<ContactSubmission>(request, kInvalidContactMessage);
        if (contact.code.empty()) throw RouteError(400, kInvalidContactMessage);
        // Not trimmed: a single space counts as given.
        if (!presentAndNotEmpty(contact.email) && !presentAndNotEmpty(contact.phone)) {
            throw RouteError(400, "Contact needs email or phone");
        }
        // A guest told their links are on the way must really be on file: a failed insert
        // (already logged by the database) is an error, not a "received".
        if (!db.insertContact(contact.code, contact.email, contact.phone, contact.name, contact.optIn, contact.kioskId)) {
            return HTTPResponse::error("Failed to save contact", 500);
        }
        logInfo("CONTACT received for code " + contact.code);
        // Only asks for a pass: the guest's link goes out on the uploads' own thread.
        if (uploads) uploads->uploadPending();
        return eventReply();
    });
}

RouteHandler getFreePrintsHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto code = requiredCode(request);
        return HTTPResponse::json(FreePrintResponse{code, db.freePrintCount(code)});
    });
}

RouteHandler claimFreePrintsHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto claim = decodeBody<FreePrintClaim>(request, kInvalidClaimMessage);
        // The database keeps a claim's count in 32 bits; a larger one is refused rather than
        // stored wrapped or clamped.
        if (claim.code.empty() || claim.count < 1 || claim.count > std::numeric_limits<std::int32_t>::max()) {
            throw RouteError(400, kInvalidClaimMessage);
        }
        const auto total = db.recordFreePrints(claim.code, claim.kioskId.value_or("Unknown"), claim.count);
        return HTTPResponse::json(FreePrintResponse{claim.code, total});
    });
}

RouteHandler getFavoritesHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto code = requiredCode(request);
        return HTTPResponse::json(FavoritesPayload{code, db.favorites(code)});
    });
}

RouteHandler saveFavoritesHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto payload = decodeBody<FavoritesPayload>(request, kInvalidFavoritesMessage);
        if (payload.code.empty()) throw RouteError(400, kInvalidFavoritesMessage);
        // All or nothing: when the replacement fails the old list stays, and the kiosk is told.
        if (!db.setFavorites(payload.code, payload.imageIds)) {
            return HTTPResponse::error("Failed to save favorites", 500);
        }
        return HTTPResponse::json(payload);
    });
}

}  // namespace mevo::routes
