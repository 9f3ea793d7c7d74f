#include "services/intake/EntitlementTask.h"

#include <utility>

namespace mevo {

// Until the cloud link exists there is no entitlement service to call: the tasks grant
// nothing. It grants the count for the resolved PLU, then records the online package sold.
std::function<void()> jobEntitlementTask(JobEntitlement entitlement) {
    return [entitlement = std::move(entitlement)] { (void)entitlement; };
}

// It grants the order's total, then records each online package of the tally sold.
std::function<void()> orderEntitlementTask(OrderEntitlement entitlement) {
    return [entitlement = std::move(entitlement)] { (void)entitlement; };
}

}  // namespace mevo
