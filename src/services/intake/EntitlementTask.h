#pragma once

#include <functional>
#include <memory>

#include "services/intake/ThemeStage.h"

// The entitlement grants of a job or order for the online gallery, run on the background
// executor so the kiosk's reply never waits. The service only queues them (its sends run on
// its own thread); failures are only logged there.
namespace mevo {

class EntitlementService;

// No service: nothing is granted.
std::function<void()> jobEntitlementTask(JobEntitlement entitlement, std::shared_ptr<EntitlementService> service);
std::function<void()> orderEntitlementTask(OrderEntitlement entitlement, std::shared_ptr<EntitlementService> service);

// Where the intake hands a decided entitlement. An empty member posts the task above, with
// `service`, to the background executor; tests put a recorder in its place.
struct EntitlementStarts {
    std::function<void(const JobEntitlement&)> job;
    std::function<void(const OrderEntitlement&)> order;
    std::shared_ptr<EntitlementService> service;
};

}  // namespace mevo
