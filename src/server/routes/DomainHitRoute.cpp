#include "models/HeroAndDomainRecords.h"
#include "server/http/HTTPResponse.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "state/AppSettings.h"

// POST /domain-hit: counts a mail-domain shortcut's use and answers the new order.
namespace mevo::routes {

RouteHandler domainHitHandler(const RouteContext& context) {
    return BlockingHandler([settings = context.settings](const HTTPRequest& request) {
        constexpr const char* kInvalid = "Invalid domain-hit payload";
        const auto hit = decodeBody<DomainHitRequest>(request, kInvalid);
        if (hit.domain.empty()) throw RouteError(400, kInvalid);
        // One atomic update of the stored counts: handlers run side by side on the worker
        // pool, and a read-then-write here would lose hits.
        settings->recordDomainUse(hit.domain);
        return HTTPResponse::json(DomainHitResponse{settings->dynamicDomainOrder()});
    });
}

}  // namespace mevo::routes
