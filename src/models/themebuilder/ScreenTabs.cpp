/*
 * Works out what a screen tab shows from the catalogue, the theme and the current drag.
 * screenTabState gathers the flags, taking the anchored one from ScreenOrder, so tabs and
 * reordering agree on which screens are fixed. The tooltip and accessible name ask the same rule.
 */
#include "models/themebuilder/ScreenTabs.h"

#include <algorithm>

#include "models/themebuilder/ScreenOrder.h"

namespace mevo::themebuilder {

const ScreenArtworkCatalog::BuilderScreen& selectedBuilderScreen(std::string_view screenKey) {
    const auto& catalogue = ScreenArtworkCatalog::builderScreens();
    const auto found =
        std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& screen) { return screen.key == screenKey; });
    // Needs a catalogue with at least one screen, as front() on an empty one is undefined.
    return found != catalogue.end() ? *found : catalogue.front();
}

bool hasCustomArtwork(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& theme) {
    if (!theme.screenImages) return false;
    // The slot's key being in the map is enough; what is stored under it is not looked at.
    return std::any_of(screen.slotKeys.begin(), screen.slotKeys.end(),
                       [&](const std::string& slot) { return theme.screenImages->contains(slot); });
}

ScreenTabState screenTabState(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& theme,
                              std::string_view selectedScreenKey, const std::optional<std::string>& draggingKey,
                              const std::optional<std::string>& dropTargetKey) {
    ScreenTabState state;
    state.selected = screen.key == selectedScreenKey;
    state.customArtwork = hasCustomArtwork(screen, theme);
    state.anchored = isAnchoredScreen(screen.key);
    // An absent drop target never equals a key. A drag must also be under way, and a tab is no
    // target for itself.
    state.dropTarget = dropTargetKey == screen.key && draggingKey && *draggingKey != screen.key;
    return state;
}

std::string screenTabToolTip(const ScreenArtworkCatalog::BuilderScreen& screen) {
    return isAnchoredScreen(screen.key) ? screen.title + " \u2014 always in this position" : "Drag to reorder";
}

std::string screenTabAccessibleName(const ScreenArtworkCatalog::BuilderScreen& screen) {
    return isAnchoredScreen(screen.key) ? screen.title + " (anchored)" : screen.title;
}

}  // namespace mevo::themebuilder
