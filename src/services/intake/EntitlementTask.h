#pragma once

#include <functional>

#include "services/intake/ThemeStage.h"

// The entitlement grants of a job or order for the online gallery, run on the background
// executor so the kiosk's reply never waits for the gallery service. Their failures are only
// logged by the entitlement service.
namespace mevo {

std::function<void()> jobEntitlementTask(JobEntitlement entitlement);
std::function<void()> orderEntitlementTask(OrderEntitlement entitlement);

// Where the intake hands a decided entitlement. An empty member posts the task above to the
// background executor; tests put a recorder in its place.
struct EntitlementStarts {
    std::function<void(const JobEntitlement&)> job;
    std::function<void(const OrderEntitlement&)> order;
};

}  // namespace mevo
