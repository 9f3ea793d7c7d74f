/*
 * Applies the active theme to a job or order before it is printed, and works out what its photo
 * code is entitled to. Both entry points load the theme through the same checks; if one fails, the
 * request stays as sent and the entitlement is empty. Otherwise package ids are resolved to PLUs,
 * which give the entitlement count and any online package. Template pairs are applied last, since
 * they can overwrite the package id that the earlier steps read. The job variant only reports an
 * online package, while the order variant also removes such items from the request.
 */
#include "services/intake/ThemeStage.h"

#include <algorithm>
#include <set>

#include "models/EntitlementKeys.h"
#include "models/Theme.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "services/catalog/CatalogService.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"

namespace mevo {
namespace {

constexpr const char* kDash = "\u2014";

// The line texts of the job and the order routes differ; their order of checks does not.
struct StageTexts {
    const char* unavailable;
    const char* themedModeOff;
    const char* noActiveTheme;
    // Ends in a space because activeTheme appends the quoted theme name.
    const char* couldNotLoad;
};
constexpr StageTexts kJobTexts{"ENTITLEMENT skipped in /jobs \u2014 theme service unavailable",
                               "ENTITLEMENT skipped in /jobs \u2014 themed mode is off",
                               "ENTITLEMENT skipped in /jobs \u2014 no active theme",
                               "ENTITLEMENT skipped in /jobs \u2014 could not load theme "};
constexpr StageTexts kOrderTexts{"ENTITLEMENT skipped \u2014 theme service unavailable",
                                 "ENTITLEMENT skipped \u2014 themed mode is off",
                                 "ENTITLEMENT skipped \u2014 no active theme set",
                                 "ENTITLEMENT skipped \u2014 could not load theme "};

struct ActiveTheme {
    std::string name;
    Theme theme;
};

// Each way out without a theme logs one line from the texts and returns nothing, so a theme
// problem never stops a print through a std::exception.
std::optional<ActiveTheme> activeTheme(const ThemeStageServices& services, const StageTexts& texts) {
    if (!services.themes) {
        logInfo(texts.unavailable);
        return std::nullopt;
    }
    // Without a settings object, themed mode counts as on.
    if (services.settings && !services.settings->featureThemedMode()) {
        logInfo(texts.themedModeOff);
        return std::nullopt;
    }
    std::optional<std::string> name;
    try {
        name = services.themes->activeThemeName();
    } catch (const std::exception&) {
        name.reset();
    }
    if (!name) {
        logInfo(texts.noActiveTheme);
        return std::nullopt;
    }
    try {
        return ActiveTheme{*name, services.themes->loadTheme(*name)};
    } catch (const std::exception&) {
        logInfo(std::string(texts.couldNotLoad) + "\"" + *name + "\"");
        return std::nullopt;
    }
}

std::vector<PackageNameAndPLU> catalogPackages(const ThemeStageServices& services) {
    std::vector<PackageNameAndPLU> packages;
    if (!services.catalog) return packages;
    for (const auto& package : services.catalog->packages()) packages.push_back({package.name, package.pluCode});
    return packages;
}

// No pair list gives nullopt, while a list whose pairs have no base PLU gives an empty vector; the
// two reach resolveEntitlementPLU as different values.
std::optional<std::vector<std::string>> basePlus(const Theme& theme) {
    if (!theme.templatePairs) return std::nullopt;
    std::vector<std::string> plus;
    for (const auto& pair : *theme.templatePairs) {
        if (pair.basePlu) plus.push_back(*pair.basePlu);
    }
    return plus;
}

std::int64_t entitlementCount(const Theme& theme, const std::string& resolved) {
    return theme.packageEntitlements ? entitlementCountForPLU(resolved, *theme.packageEntitlements) : 0;
}

// A photo code an online package can be delivered to: two characters or more once trimmed.
bool hasUsableCode(const std::string& code) { return unicode::graphemeCount(unicode::trimWhiteSpace(code)) >= 2; }

void logNoPhotoCode(const std::string& onlinePlu) {
    logInfo("ENTITLEMENT online package " + onlinePlu + " has no photo code " + kDash + " printing it as usual");
}

// The template (and with a logo the package) a matched pair asks for.
void applyTemplatePair(const ThemeTemplatePair& pair, const std::optional<bool>& logoEnabled, std::string& packageId,
                       std::string& templatePath) {
    const bool logo = logoEnabled.value_or(false);
    // The package changes only for a logo print with a non-empty logo PLU; otherwise the id stays
    // as sent.
    if (logo && pair.logoPlu && !pair.logoPlu->empty()) packageId = *pair.logoPlu;
    std::optional<std::string> candidate;
    // An unset showToggle counts as true, and the request's logo choice then picks the template,
    // with no fallback. With the toggle off, fixedWithLogo decides instead, unset again meaning
    // true, and the print template falls back to the plain one. For example, showToggle=false,
    // fixedWithLogo=false and no printWithout gives pair.without, whatever the logo choice.
    if (pair.showToggle.value_or(true)) {
        candidate = logo ? pair.printWithLogo : pair.printWithout;
    } else if (!pair.fixedWithLogo.value_or(true)) {
        candidate = pair.printWithout ? pair.printWithout : std::optional<std::string>(pair.without);
    } else {
        candidate = pair.printWithLogo ? pair.printWithLogo : std::optional<std::string>(pair.withLogo);
    }
    // A missing or empty candidate keeps the template path the request came with.
    if (candidate && !candidate->empty()) templatePath = *candidate;
}

std::string joined(const std::vector<std::string>& texts, const char* separator) {
    std::string text;
    // The separator goes in only once there is text, so "A" and "B" with "," give "A,B", and empty
    // parts at the front leave no separator.
    for (const auto& part : texts) text += (text.empty() ? "" : separator) + part;
    return text;
}

}  // namespace

// Edits the request's package id and template path in place, but only after the entitlement has
// been worked out from the values as sent.
JobEntitlement jobThemeStage(JobRequest& request, const ThemeStageServices& services) {
    JobEntitlement none{.code = request.code, .count = 0, .resolvedPlu = request.packageId, .onlinePlu = std::nullopt};
    const auto active = activeTheme(services, kJobTexts);
    if (!active) return none;
    const Theme& theme = active->theme;

    const std::string resolved = resolveEntitlementPLU(request.packageId, basePlus(theme), catalogPackages(services));
    JobEntitlement decided{.code = request.code,
                           .count = entitlementCount(theme, resolved),
                           .resolvedPlu = resolved,
                           .onlinePlu = theme.onlinePackagePlu(resolved, request.packageId)};
    if (decided.onlinePlu && !hasUsableCode(request.code)) {
        logNoPhotoCode(*decided.onlinePlu);
        // Clearing the online PLU makes submitJob print the job. The count is kept, so an
        // entitlement can still be granted.
        decided.onlinePlu.reset();
    }
    // Only logs; the template pair below still applies to a job without an entitlement.
    if (!decided.onlinePlu && decided.count == 0) {
        logInfo("ENTITLEMENT skipped in /jobs " + std::string(kDash) + " plu=" + request.packageId +
                " (resolved=" + resolved + ") not in entMap or count=0");
    }

    if (theme.templatePairs) {
        const auto pair = std::find_if(theme.templatePairs->begin(), theme.templatePairs->end(), [&](const auto& p) {
            // The base PLU is compared with the resolved PLU, the alias with the package id as
            // sent. The first pair that matches either way wins.
            return (p.basePlu && *p.basePlu == resolved) || (p.basePluAlias && *p.basePluAlias == request.packageId);
        });
        if (pair != theme.templatePairs->end()) {
            applyTemplatePair(*pair, request.logoEnabled, request.packageId, request.templatePath);
        }
    }
    return decided;
}

// Works on the items in three passes: count entitlements and take out online packages, drop the
// packages that get no job, then apply template pairs to what is left.
OrderEntitlement orderThemeStage(OrderRequest& request, const ThemeStageServices& services) {
    OrderEntitlement decided{.code = request.code, .total = 0, .onlineTally = {}};
    const auto active = activeTheme(services, kOrderTexts);
    if (!active) return decided;
    const Theme& theme = active->theme;

    std::vector<std::string> sent;
    for (const auto& item : request.items) sent.push_back(item.packageId);
    // Built before items are removed, so the log lines show the order as it was sent.
    const std::string itemList = joined(sent, ", ");
    const bool staffReprint = request.orderInfo && request.orderInfo->paymentMethod == "staff_reprint";
    const bool hasOnline = theme.onlinePackagePlus && !theme.onlinePackagePlus->empty();

    // A staff reprint grants nothing and keeps its online items for printing, but the no-job
    // filter and the template pairs below still apply.
    if (staffReprint) {
        logInfo("ENTITLEMENT skipped " + std::string(kDash) + " staff reprint, code=" + request.code);
    } else if (theme.packageEntitlements || hasOnline) {
        const auto packages = catalogPackages(services);
        const auto pairBases = basePlus(theme);
        const bool usableCode = hasUsableCode(request.code);
        std::set<std::size_t> onlinePositions;
        for (std::size_t position = 0; position < request.items.size(); ++position) {
            const auto& item = request.items[position];
            const std::string resolved = resolveEntitlementPLU(item.packageId, pairBases, packages);
            // Added before the online check, so an item delivered online counts towards the total
            // too. Items worth 3 and 5 give 8, even if one of them isn't printed.
            decided.total += entitlementCount(theme, resolved);
            const auto online = theme.onlinePackagePlu(resolved, item.packageId);
            if (!online) continue;
            // Without a usable code the item stays in the order and prints, and it isn't tallied
            // as sold.
            if (!usableCode) {
                logNoPhotoCode(*online);
                continue;
            }
            // Positions are collected and the items removed after the loop, because erasing here
            // would shift the indexes still to be visited.
            onlinePositions.insert(position);
            // A searched vector keeps the order in which the PLUs were first met: A, B, A becomes
            // A with 2, then B with 1.
            const auto tallied = std::find_if(decided.onlineTally.begin(), decided.onlineTally.end(),
                                              [&](const auto& entry) { return entry.first == *online; });
            if (tallied == decided.onlineTally.end()) {
                decided.onlineTally.emplace_back(*online, 1);
            } else {
                ++tallied->second;
            }
        }
        std::vector<std::string> keys;
        if (theme.packageEntitlements) {
            for (const auto& [key, count] : *theme.packageEntitlements) keys.push_back(key);  // std::map: sorted
        }
        std::vector<std::string> tally;
        for (const auto& [plu, count] : decided.onlineTally) tally.push_back(std::to_string(count) + "\u00D7" + plu);
        logInfo("ENTITLEMENT order " + request.code + " items=[" + itemList + "] entMap keys=[" + joined(keys, ",") +
                "] count=" + std::to_string(decided.total) + " packages=[" + joined(tally, ",") + "]");
        if (!onlinePositions.empty()) {
            std::vector<OrderItem> kept;
            for (std::size_t position = 0; position < request.items.size(); ++position) {
                // Moving out of the old list is fine because the whole list is replaced right
                // after the loop.
                if (!onlinePositions.count(position)) kept.push_back(std::move(request.items[position]));
            }
            request.items = std::move(kept);
        }
    } else {
        logInfo("ENTITLEMENT skipped " + std::string(kDash) + " no packageEntitlements in theme \"" + active->name +
                "\", items=[" + itemList + "]");
    }

    // Runs after the counting, so a package that gets no job still adds to the entitlement total.
    // The comparison uses the package id as sent, not the resolved PLU.
    if (theme.noJobPackagePlus && !theme.noJobPackagePlus->empty()) {
        const std::set<std::string> noJob(theme.noJobPackagePlus->begin(), theme.noJobPackagePlus->end());
        std::erase_if(request.items, [&](const OrderItem& item) { return noJob.count(item.packageId) > 0; });
    }
    if (theme.templatePairs) {
        for (auto& item : request.items) {
            // Matches the item's own package id against the base PLU only; unlike the job route,
            // it uses neither the resolved PLU nor the alias.
            const auto pair = std::find_if(theme.templatePairs->begin(), theme.templatePairs->end(),
                                           [&](const auto& p) { return p.basePlu && *p.basePlu == item.packageId; });
            if (pair == theme.templatePairs->end()) continue;
            std::string templatePath = item.templatePath.value_or("");
            const std::string before = templatePath;
            applyTemplatePair(*pair, item.logoEnabled, item.packageId, templatePath);
            // Written back only on a change, so an item sent without a template path keeps it
            // unset, rather than empty, when the pair offers none.
            if (templatePath != before) item.templatePath = templatePath;
        }
    }
    return decided;
}

}  // namespace mevo
