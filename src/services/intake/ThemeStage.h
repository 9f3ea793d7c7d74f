#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"

// The theme stage of a kiosk's job or order: in themed mode it decides which entitlements
// for the online gallery a job or order carries, which packages are delivered online, drops
// packages that make no job and swaps templates for the theme's logo template pairs. There is
// no theme service yet, so for now every job and order prints exactly as sent.
namespace mevo {

// What the stage decided for one job.
struct JobEntitlement {
    std::string code;
    std::int64_t count = 0;
    std::string resolvedPlu;
    std::optional<std::string> onlinePlu;
};

// What the stage decided for one order: the entitlements summed over its items and the
// online packages taken out of it, (PLU, count) in order of first appearance.
struct OrderEntitlement {
    std::string code;
    std::int64_t total = 0;
    std::vector<std::pair<std::string, std::int64_t>> onlineTally;

    bool startsTask() const { return total > 0 || !onlineTally.empty(); }
};

// May change the request's package and template; logs its decision.
JobEntitlement jobThemeStage(JobRequest& request);
// May change, drop or take out the order's items; logs its decision.
OrderEntitlement orderThemeStage(OrderRequest& request);

}  // namespace mevo
