/*
 * Turns a pairing request into one call on PairingCenter and its outcome into a reply: the token
 * on success, otherwise an error whose status and text tell the cases apart.
 */
#include "models/PaymentRecords.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "services/pairing/PairingCenter.h"

// A kiosk exchanges the code staff opened for the server token.
namespace mevo::routes {

RouteHandler pairHandler(const RouteContext& context) {
    return BlockingHandler([pairing = context.pairing](const HTTPRequest& request) {
        const auto body = decodeBody<PairRequest>(request, "Invalid pairing payload");
        if (body.code.empty()) throw RouteError(400, "Invalid pairing payload");
        if (!pairing) throw RouteError(500, "Pairing not available");
        // A kiosk that sends no id is passed on as "Unknown"; an empty id it does send stays
        // empty.
        const auto outcome = pairing->pair(body.code, body.kioskId.value_or("Unknown"));
        using Kind = PairingCenter::Outcome::Kind;
        // The other outcomes all throw, so the token below is read for a paired kiosk only.
        switch (outcome.kind) {
        case Kind::notOpen:
            throw RouteError(403, "Pairing is not open. In Mevo, go to Settings → Kiosk Pairing and tap Pair kiosks.");
        case Kind::wrongCode: throw RouteError(401, "Wrong pairing code");
        case Kind::tokenNotSaved: throw RouteError(500, "Pairing failed: the server token could not be saved");
        case Kind::paired: break;
        }
        return HTTPResponse::json(PairResponse{outcome.token});
    });
}

}  // namespace mevo::routes
