/*
 * Supplies the starting theme and the conversions at both ends of an edit: old exclusion groups
 * become per-package lists for the draft, and entries left empty are stripped for the save. The
 * save step relies on its order, since the switching flag is worked out from the pairs that
 * survive the pruning.
 */
#include "models/themebuilder/ThemeDrafts.h"

#include <algorithm>

namespace mevo::themebuilder {
namespace {

template <typename List>
bool holdsAny(const std::optional<List>& list) {
    return list && !list->empty();
}

// Either list is enough, since a pair may hold only one of them.
bool hasOptions(const ThemeTemplatePair& pair) {
    return holdsAny(pair.optionTemplates) || holdsAny(pair.optionDetails);
}

}  // namespace

Theme defaultTheme() {
    Theme theme;
    theme.primary = "#1B5E20";
    theme.secondary = "#C0392B";
    theme.accent = "#FFC107";
    theme.background = "#0D2818";
    theme.textOnPrimary = "#FFFFFF";
    theme.textOnBackground = "#F5F5F5";
    theme.welcomeTitle = "Welcome";
    theme.welcomeSubtitle = "Tap anywhere to start";
    return theme;
}

Theme withGroupsAsExclusions(Theme theme) {
    // A present `packageExclusions` wins even when its map is empty, and the groups then stay in
    // the theme.
    if (theme.packageExclusions || !holdsAny(theme.exclusionGroups)) return theme;
    Theme::ListMap exclusions;
    for (const auto& group : *theme.exclusionGroups) {
        for (const auto& member : group) {
            // Creates the entry before looking at the others, which is how a lone member gets its
            // empty list. Groups {A, B} and {B, C} give A: B; B: A, C; C: B.
            auto& excluded = exclusions[member];
            for (const auto& other : group) {
                if (other != member && std::find(excluded.begin(), excluded.end(), other) == excluded.end()) {
                    excluded.push_back(other);
                }
            }
        }
    }
    // Groups without members yield no entries, so the field stays absent although the groups still
    // go.
    if (!exclusions.empty()) theme.packageExclusions = std::move(exclusions);
    theme.exclusionGroups.reset();
    return theme;
}

void normaliseForSave(Theme& theme) {
    if (theme.packageExclusions) {
        std::erase_if(*theme.packageExclusions, [](const auto& entry) { return entry.second.empty(); });
        if (theme.packageExclusions->empty()) theme.packageExclusions.reset();
    }
    if (theme.templatePairs) {
        std::erase_if(*theme.templatePairs,
                      [](const ThemeTemplatePair& pair) { return pair.withLogo.empty() && !hasOptions(pair); });
        if (theme.templatePairs->empty()) theme.templatePairs.reset();
    }
    // Overwrites whatever the draft held. An absent `showToggle` counts as on, so only an explicit
    // false keeps a logo pair from switching.
    const bool switching = theme.templatePairs && std::any_of(theme.templatePairs->begin(), theme.templatePairs->end(),
                                                              [](const ThemeTemplatePair& pair) {
                                                                  return !pair.withLogo.empty() &&
                                                                         pair.showToggle.value_or(true) &&
                                                                         !hasOptions(pair);
                                                              });
    theme.templateSwitchingEnabled = switching ? std::optional<bool>(true) : std::nullopt;
}

}  // namespace mevo::themebuilder
