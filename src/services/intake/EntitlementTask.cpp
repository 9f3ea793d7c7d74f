#include "services/intake/EntitlementTask.h"

#include <utility>

#include "server/routes/BackgroundExecutor.h"

namespace mevo {

// Until the cloud link exists there is no entitlement service to call: the tasks grant
// nothing. It grants the count for the resolved PLU, then records the online package sold.
void startJobEntitlementTask(routes::BackgroundExecutor& background, JobEntitlement entitlement) {
    background.post("job entitlement", [entitlement = std::move(entitlement)] { (void)entitlement; });
}

// It grants the order's total, then records each online package of the tally sold.
void startOrderEntitlementTask(routes::BackgroundExecutor& background, OrderEntitlement entitlement) {
    background.post("order entitlement", [entitlement = std::move(entitlement)] { (void)entitlement; });
}

}  // namespace mevo
