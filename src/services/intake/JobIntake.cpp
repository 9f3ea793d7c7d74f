/*
 * Takes print requests through the theme stage, job creation, print counting, entitlements and the
 * cart record. The theme stage runs first because it edits the request that the later steps read.
 * Job folders and thumbnails are made on the calling thread, while changes to the app state are
 * posted to the main loop with their own copies of the data. Entitlements go to a replacement
 * callback if one is set, otherwise to the background executor.
 */
#include "services/intake/JobIntake.h"

#include <utility>
#include <vector>

#include "platform/BackgroundExecutor.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "services/intake/CartThumbnails.h"
#include "services/intake/EntitlementTask.h"
#include "services/intake/ThemeStage.h"
#include "services/jobs/JobService.h"
#include "state/AppState.h"

namespace mevo {

JobIntake::JobIntake(std::shared_ptr<JobService> jobs, std::shared_ptr<ImageService> images,
                     std::shared_ptr<AppState> state, MainLoop& mainLoop,
                     std::shared_ptr<BackgroundExecutor> background, ThemeStageServices themed,
                     EntitlementStarts entitlements)
    : jobs_(std::move(jobs)),
      images_(std::move(images)),
      state_(std::move(state)),
      mainLoop_(mainLoop),
      background_(std::move(background)),
      themed_(std::move(themed)),
      entitlements_(std::move(entitlements)) {}

JobResponse JobIntake::submitJob(JobRequest job) {
    logInfo("JOB received code=" + job.code + " plu=" + job.packageId);
    const JobEntitlement entitlement = jobThemeStage(job, themed_);
    JobResponse response;
    if (entitlement.onlinePlu) {
        logInfo("JOB skipped \u2014 " + *entitlement.onlinePlu + " for code " + job.code + " is delivered online");
        // Started even when the count is 0, because the same task also reports the online package
        // as sold.
        startEntitlement(entitlement);
        response = JobResponse{.success = true,
                               .jobId = "online-package",
                               .jobPath = "",
                               .message = "Delivered online \u2014 nothing to print"};
    } else {
        // If this throws, the lines below don't run: no print is counted, no entitlement starts
        // and the cart stays as it was.
        response = jobs_->createJob(job);
        countPrint(job.kioskId);
        if (entitlement.count > 0) startEntitlement(entitlement);
    }

    // Made here, before the post, so the main loop only has to store finished bytes. The cart
    // entry uses the package id as the theme stage left it.
    ImageBytes thumbnail = cartThumbnail(images_, job.currentImage.id);
    mainLoop_.post([state = state_, kioskId = job.kioskId.value_or(""),
                    code = job.code.empty() ? std::nullopt : std::optional<std::string>(job.code),
                    photoId = job.currentImage.id, packageId = job.packageId,
                    thumbnail = std::move(thumbnail)]() mutable {
        state->recordCartJob(kioskId, code, photoId, packageId, std::move(thumbnail));
    });
    return response;
}

OrderResponse JobIntake::submitOrder(OrderRequest order) {
    // May remove items from the order, so both the jobs and the cart below see only what remains.
    const OrderEntitlement entitlement = orderThemeStage(order, themed_);
    // Each print is counted as its job is written, so a failing item leaves the earlier ones
    // counted; its error passes on before the cart is touched.
    const OrderResponse response = jobs_->createOrder(order, [&](const JobResponse&) { countPrint(order.kioskId); });

    // Must come before the post, which moves the order, items included, into the lambda.
    std::vector<ImageBytes> thumbnails = orderThumbnails(images_, order.items);
    std::string kioskId = order.kioskId.value_or("");
    mainLoop_.post([state = state_, kioskId = std::move(kioskId), order = std::move(order),
                    thumbnails = std::move(thumbnails)]() mutable {
        state->recordOrderCart(kioskId, order, std::move(thumbnails));
    });
    // Reached only once all the jobs are written, so an order that ends with an error grants
    // nothing.
    if (entitlement.startsTask()) startEntitlement(entitlement);
    return response;
}

JobResponse JobIntake::submitReprint(const JobRequest& job) {
    JobResponse response = jobs_->createJob(job);
    countPrint(job.kioskId);
    return response;
}

void JobIntake::startEntitlement(const JobEntitlement& entitlement) {
    if (entitlements_.job) return entitlements_.job(entitlement);
    background_->post("job entitlement", jobEntitlementTask(entitlement, entitlements_.service));
}

void JobIntake::startEntitlement(const OrderEntitlement& entitlement) {
    if (entitlements_.order) return entitlements_.order(entitlement);
    background_->post("order entitlement", orderEntitlementTask(entitlement, entitlements_.service));
}

// Only an absent id becomes "Unknown"; an empty one is counted under the empty string. The cart
// calls above turn an absent id into an empty string instead.
void JobIntake::countPrint(const std::optional<std::string>& kioskId) {
    mainLoop_.post([state = state_, kioskId = kioskId.value_or("Unknown")] { state->incrementPrintCount(kioskId); });
}

}  // namespace mevo
