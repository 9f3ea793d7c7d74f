/*
 * Builds the package lists that staff pick from, in stages: catalogue packages with a PLU, then
 * the draft's bundles added, then the draft's display order applied. The resulting choices are
 * what the label lookup and the list picker take as input. Each stage returns its own copies, so
 * neither the catalogue nor the draft is changed.
 */
#include "models/themebuilder/PackageChoices.h"

#include <algorithm>
#include <set>

namespace mevo::themebuilder {

std::vector<PackageInfo> packagesWithPlu(const std::vector<PackageInfo>& packages) {
    std::vector<PackageInfo> out;
    std::copy_if(packages.begin(), packages.end(), std::back_inserter(out),
                 [](const PackageInfo& package) { return !package.pluCode.empty(); });
    return out;
}

std::vector<PackageInfo> packageChoices(const std::vector<PackageInfo>& packages, const Theme& draft) {
    auto choices = packagesWithPlu(packages);
    std::set<std::string> packagePlus;
    // Holds catalogue PLUs and is not extended by the loop below, so two bundles with the same PLU
    // both become choices; a later lookup by PLU finds the first.
    for (const auto& package : choices) packagePlus.insert(package.pluCode);
    if (draft.bundles) {
        for (const auto& bundle : *draft.bundles) {
            if (bundle.plu.empty() || packagePlus.contains(bundle.plu)) continue;
            choices.push_back({bundle.name + " (bundle)", bundle.plu});
        }
    }
    return choices;
}

std::vector<PackageInfo> orderedPackageChoices(const std::vector<PackageInfo>& packages, const Theme& draft) {
    auto choices = packageChoices(packages, draft);
    // A present but empty list counts as no order, so it gives all choices and not none.
    if (!draft.visiblePlus || draft.visiblePlus->empty()) return choices;
    std::vector<PackageInfo> ordered;
    // The draft's list drives the loop, which gives its order to the result; a PLU listed twice
    // would appear twice.
    for (const auto& plu : *draft.visiblePlus) {
        const auto found = std::find_if(choices.begin(), choices.end(),
                                        [&](const PackageInfo& choice) { return choice.pluCode == plu; });
        if (found != choices.end()) ordered.push_back(*found);
    }
    return ordered;
}

std::string packageLabel(const std::vector<PackageInfo>& choices, const std::string& plu) {
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [&](const PackageInfo& choice) { return choice.pluCode == plu; });
    return found == choices.end() ? plu : found->displayName();
}

ListPickerParts listPickerParts(const std::vector<std::string>& selected, const std::vector<PackageInfo>& choices,
                                std::optional<std::size_t> maximum) {
    ListPickerParts parts;
    for (const auto& choice : choices) {
        if (std::find(selected.begin(), selected.end(), choice.pluCode) == selected.end()) {
            parts.remaining.push_back(choice);
        }
    }
    // Counts every selected entry, also one whose PLU no choice has. With a maximum of 3 and 3
    // selected, the menu is hidden and the hint reads "max 3", even while choices remain. Without
    // a maximum the list is never full.
    const bool full = maximum && selected.size() >= *maximum;
    parts.showsAddMenu = !parts.remaining.empty() && !full;
    if (full) parts.hint = "max " + std::to_string(*maximum);
    return parts;
}

std::vector<ScopeOption> scopePickerOptions(ScopeOption first, ScopeOption second) {
    return {std::move(first), std::move(second)};
}

}  // namespace mevo::themebuilder
