#pragma once

#include <memory>
#include <optional>
#include <string>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"
#include "services/intake/EntitlementTask.h"
#include "services/intake/ThemeStage.h"

namespace mevo {

class AppState;
class BackgroundExecutor;
class ImageService;
class JobService;
class MainLoop;

// Where print work enters the system: a kiosk's job or order and a staff reprint each
// become job folders, their prints are counted in the app state and a kiosk's cart is
// published there, both through the main loop. Calls run on the caller's thread, side by
// side; the reply never waits for the main loop or the entitlement grants.
class JobIntake {
public:
    // `images` may be null: carts then carry no photos. `mainLoop` outlives the intake.
    // Without a theme service in `themed`, every job and order prints exactly as sent.
    JobIntake(std::shared_ptr<JobService> jobs, std::shared_ptr<ImageService> images, std::shared_ptr<AppState> state,
              MainLoop& mainLoop, std::shared_ptr<BackgroundExecutor> background, ThemeStageServices themed = {},
              EntitlementStarts entitlements = {});

    // A kiosk's job: the theme stage, the job folder, its print, its entitlements and the
    // kiosk's cart. A package the active theme delivers online writes no folder and counts
    // no print, but still joins the cart. Throws what JobService::createJob throws; nothing
    // is counted then.
    JobResponse submitJob(JobRequest job);
    // A kiosk's checkout. An item that fails ends the order with its error: the jobs written
    // before it keep their counted prints, and the cart is left as it was.
    OrderResponse submitOrder(OrderRequest order);
    // A staff reprint: the job folder and its print only (no theme stage, entitlement or
    // cart). The finder sends no kiosk id, so the print counts for "Unknown".
    JobResponse submitReprint(const JobRequest& job);

private:
    void countPrint(const std::optional<std::string>& kioskId);
    void startEntitlement(const JobEntitlement& entitlement);
    void startEntitlement(const OrderEntitlement& entitlement);

    const std::shared_ptr<JobService> jobs_;
    const std::shared_ptr<ImageService> images_;
    const std::shared_ptr<AppState> state_;
    MainLoop& mainLoop_;
    const std::shared_ptr<BackgroundExecutor> background_;
    const ThemeStageServices themed_;
    const EntitlementStarts entitlements_;
};

}  // namespace mevo
