#include "services/intake/EntitlementTask.h"

#include <utility>

#include "services/cloud/EntitlementService.h"

namespace mevo {

// The count for the resolved PLU, then, for a package delivered online, that package sold.
std::function<void()> jobEntitlementTask(JobEntitlement entitlement, std::shared_ptr<EntitlementService> service) {
    return [entitlement = std::move(entitlement), service = std::move(service)] {
        if (!service) return;
        service->grant(entitlement.code, entitlement.count, entitlement.resolvedPlu);
        if (entitlement.onlinePlu) service->packageSold(entitlement.code, *entitlement.onlinePlu, 1);
    };
}

// The order's total, then each online package of the tally sold, in order.
std::function<void()> orderEntitlementTask(OrderEntitlement entitlement, std::shared_ptr<EntitlementService> service) {
    return [entitlement = std::move(entitlement), service = std::move(service)] {
        if (!service) return;
        service->grant(entitlement.code, entitlement.total, std::nullopt);
        for (const auto& [plu, count] : entitlement.onlineTally) service->packageSold(entitlement.code, plu, count);
    };
}

}  // namespace mevo
