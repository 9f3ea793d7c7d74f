#pragma once

#include "services/intake/ThemeStage.h"

// The entitlement grants of a job or order for the online gallery, started on the background
// executor so the kiosk's reply never waits for the gallery service. Their failures are only
// logged by the entitlement service.
namespace mevo {

namespace routes {
class BackgroundExecutor;
}

void startJobEntitlementTask(routes::BackgroundExecutor& background, JobEntitlement entitlement);
void startOrderEntitlementTask(routes::BackgroundExecutor& background, OrderEntitlement entitlement);

}  // namespace mevo
