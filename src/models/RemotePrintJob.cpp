/*
 * Works out how the prints of an order reach the customer. Each item settles its route through
 * effectiveRoute, and routes() gathers the distinct results. The flag, the non-pickup test and the
 * labels all read that list, so they agree with one another.
 */
#include "models/RemotePrintJob.h"

#include <algorithm>

namespace mevo {

RemotePrintRoute RemotePrintItem::effectiveRoute(const RemotePrintJob& job) const {
    if (route) return *route;
    if (job.deliveryMethod) return *job.deliveryMethod;
    return RemotePrintRoute::pickup;
}

std::vector<RemotePrintRoute> RemotePrintJob::routes() const {
    if (items.empty()) return {deliveryMethod.value_or(RemotePrintRoute::pickup)};
    std::vector<RemotePrintRoute> out;
    for (const auto route : RemotePrintRoute::allCases()) {
        // With the order set to ship, one item set to vendor and one without a route give ship,
        // vendor.
        const bool used = std::any_of(items.begin(), items.end(),
                                      [&](const RemotePrintItem& item) { return item.effectiveRoute(*this) == route; });
        if (used) out.push_back(route);
    }
    return out;
}

std::string RemotePrintJob::pickupFlag() const {
    const auto list = routes();
    return std::find(list.begin(), list.end(), RemotePrintRoute::pickup) != list.end() ? "1" : "0";
}

// Not the opposite of pickupFlag: an order with pickup and ship prints has the flag "1" and is
// true here too.
bool RemotePrintJob::hasNonPickupRoute() const {
    const auto list = routes();
    return std::any_of(list.begin(), list.end(), [](RemotePrintRoute route) { return route != RemotePrintRoute::pickup; });
}

std::string RemotePrintJob::routeLabels() const { return remotePrintRouteLabels(routes()); }

}  // namespace mevo
