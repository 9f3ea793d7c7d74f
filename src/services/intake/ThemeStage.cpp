#include "services/intake/ThemeStage.h"

#include "platform/Log.h"

namespace mevo {

JobEntitlement jobThemeStage(JobRequest& request) {
    logInfo("ENTITLEMENT skipped in /jobs \u2014 theme service unavailable");
    return {.code = request.code, .count = 0, .resolvedPlu = request.packageId, .onlinePlu = std::nullopt};
}

OrderEntitlement orderThemeStage(OrderRequest& request) {
    logInfo("ENTITLEMENT skipped \u2014 theme service unavailable");
    return {.code = request.code, .total = 0, .onlineTally = {}};
}

}  // namespace mevo
