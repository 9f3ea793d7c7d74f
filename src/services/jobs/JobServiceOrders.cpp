#include "platform/Log.h"
#include "services/database/DatabaseService.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"

namespace mevo {

OrderResponse JobService::createOrder(const OrderRequest& request, const JobWritten& written) {
    OrderResponse response;
    response.orderId = stamps_.nextOrderId();

    for (const auto& item : request.items) {
        JobRequest job;
        job.code = request.code;
        job.currentImage.id = item.imageId;
        // An image the index does not know is written as a job without its photo, so the
        // sale is not lost; staff find it by the log line and the job row.
        if (auto relativePath = imagePathLookup_ ? imagePathLookup_(item.imageId) : std::nullopt) {
            job.currentImage.relativePath = std::move(*relativePath);
        } else {
            logError("JOB order image " + item.imageId + " not found");
        }
        job.allImages = {job.currentImage};
        job.templatePath = item.templatePath.value_or("");
        job.packageId = item.packageId;
        job.edits = item.edits;
        job.layerOverrides = item.layerOverrides;
        job.kioskId = request.kioskId;

        const JobResponse jobResponse = createJob(job);
        response.jobs.push_back({jobResponse.jobId, item.packageId});
        if (written) written(jobResponse);
    }

    if (database_) {
        database_->recordLocalOrder(response.orderId, response.jobs);
        database_->recordOrder(response.orderId, request.code, request.kioskId, "local",
                               static_cast<std::int64_t>(request.items.size()), request.orderInfo);
    }
    logInfo("ORDER CREATED " + response.orderId + " with " + std::to_string(response.jobs.size()) + " items");
    response.success = true;
    return response;
}

}  // namespace mevo
