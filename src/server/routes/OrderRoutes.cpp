// POST /orders: a kiosk's checkout, one job per item under one order id, published as the
// kiosk's last cart.
#include <string>
#include <utility>
#include <vector>

#include "models/OrderRecords.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "services/intake/CartThumbnails.h"
#include "services/intake/EntitlementTask.h"
#include "services/intake/ThemeStage.h"
#include "services/jobs/JobService.h"
#include "state/AppState.h"

namespace mevo::routes {

RouteHandler ordersHandler(const RouteContext& context) {
    return BlockingHandler([jobs = context.jobs, images = context.images, state = context.appState,
                            mainLoop = context.mainLoop, background = context.background](const HTTPRequest& request) {
        OrderRequest order = decodeBodyOrThrow<OrderRequest>(request);

        const OrderEntitlement entitlement = orderThemeStage(order);
        // A failing item throws here: the jobs written before it stay, the cart is untouched.
        const OrderResponse response = jobs->createOrder(order);

        std::vector<ImageBytes> thumbnails = orderThumbnails(images, order.items);
        std::string kioskId = order.kioskId.value_or("");
        mainLoop->post([state, kioskId = std::move(kioskId), order = std::move(order),
                        thumbnails = std::move(thumbnails)]() mutable {
            state->recordOrderCart(kioskId, order, std::move(thumbnails));
        });
        if (entitlement.startsTask()) startOrderEntitlementTask(*background, entitlement);
        return HTTPResponse::json(response, 201);
    });
}

}  // namespace mevo::routes
