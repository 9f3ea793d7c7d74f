#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"

// The theme stage of a kiosk's job or order: in themed mode the active theme decides which
// entitlements for the online gallery a job or order carries, which packages are delivered
// online instead of printed, drops packages that make no job and swaps templates for the
// theme's logo template pairs. Without a theme service, in plain mode, without an active
// theme or with one that does not load, jobs and orders print exactly as sent.
namespace mevo {

class AppSettings;
class CatalogService;
class ThemeService;

// What the stage reads. Any member may be null: no theme service means no theme, no
// settings means themed mode (its default), no catalogue means no packages to resolve by.
struct ThemeStageServices {
    std::shared_ptr<ThemeService> themes;
    std::shared_ptr<AppSettings> settings;
    std::shared_ptr<CatalogService> catalog;
};

// What the stage decided for one job.
struct JobEntitlement {
    std::string code;
    std::int64_t count = 0;
    std::string resolvedPlu;
    std::optional<std::string> onlinePlu;  // set: delivered online, not printed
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
JobEntitlement jobThemeStage(JobRequest& request, const ThemeStageServices& services);
// May change, drop or take out the order's items; logs its decision.
OrderEntitlement orderThemeStage(OrderRequest& request, const ThemeStageServices& services);

}  // namespace mevo
