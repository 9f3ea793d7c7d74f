// POST /jobs: one print job from a kiosk, written as a job folder and folded into the
// kiosk's cart.
#include <optional>
#include <string>
#include <utility>

#include "models/JobRecords.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "services/intake/CartThumbnails.h"
#include "services/intake/EntitlementTask.h"
#include "services/intake/ThemeStage.h"
#include "services/jobs/JobService.h"
#include "state/AppState.h"
#include "state/Log.h"

namespace mevo::routes {

RouteHandler jobsHandler(const RouteContext& context) {
    return BlockingHandler([jobs = context.jobs, images = context.images, state = context.appState,
                            mainLoop = context.mainLoop, background = context.background](const HTTPRequest& request) {
        JobRequest job = decodeBodyOrThrow<JobRequest>(request);
        logInfo("JOB received code=" + job.code + " plu=" + job.packageId);

        const JobEntitlement entitlement = jobThemeStage(job);
        const JobResponse response = jobs->createJob(job);
        if (entitlement.count > 0) startJobEntitlementTask(*background, entitlement);

        ImageBytes thumbnail = cartThumbnail(images, job.currentImage.id);
        mainLoop->post([state, kioskId = job.kioskId.value_or(""),
                        code = job.code.empty() ? std::nullopt : std::optional<std::string>(job.code),
                        photoId = job.currentImage.id, packageId = job.packageId,
                        thumbnail = std::move(thumbnail)]() mutable {
            state->recordCartJob(kioskId, code, photoId, packageId, std::move(thumbnail));
        });
        return HTTPResponse::json(response, 201);
    });
}

}  // namespace mevo::routes
