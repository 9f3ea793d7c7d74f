// POST /jobs: one print job from a kiosk, written as a job folder and folded into the
// kiosk's cart.
#include "models/JobRecords.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "services/intake/JobIntake.h"

namespace mevo::routes {

RouteHandler jobsHandler(const RouteContext& context) {
    return BlockingHandler([intake = context.intake](const HTTPRequest& request) {
        return HTTPResponse::json(intake->submitJob(decodeBodyOrThrow<JobRequest>(request)), 201);
    });
}

}  // namespace mevo::routes
