#pragma once

#include "platform/BackgroundExecutor.h"
#include "server/routes/ThemeStage.h"

// The entitlement grants of a job or order for the online gallery, started on the background
// executor so the kiosk's reply never waits for the gallery service. Their failures are only
// logged by the entitlement service.
namespace mevo::routes {

void startJobEntitlementTask(BackgroundExecutor& background, JobEntitlement entitlement);
void startOrderEntitlementTask(BackgroundExecutor& background, OrderEntitlement entitlement);

}  // namespace mevo::routes
