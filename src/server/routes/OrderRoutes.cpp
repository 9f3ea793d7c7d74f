// POST /orders: a kiosk's checkout, one job per item under one order id, published as the
// kiosk's last cart.
#include "models/OrderRecords.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "services/intake/JobIntake.h"

namespace mevo::routes {

RouteHandler ordersHandler(const RouteContext& context) {
    return BlockingHandler([intake = context.intake](const HTTPRequest& request) {
        return HTTPResponse::json(intake->submitOrder(decodeBodyOrThrow<OrderRequest>(request)), 201);
    });
}

}  // namespace mevo::routes
