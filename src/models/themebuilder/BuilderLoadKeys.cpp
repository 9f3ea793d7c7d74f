/*
 * Lists the elements drawn for a screen and builds text keys from what the artwork loads depend
 * on. The signature feeds the canvas key, which in turn begins the inspector key, so a change that
 * alters the canvas key alters the inspector key too.
 */
#include "models/themebuilder/BuilderLoadKeys.h"

#include <algorithm>
#include <cmath>

namespace mevo::themebuilder {

const std::vector<std::string>& navigationBarSlots() {
    // Built once on first use; the returned reference stays valid until the program ends.
    static const std::vector<std::string> slots{"nav.background", "nav.logo", "nav.storeLabel", "nav.menuButton"};
    return slots;
}

std::vector<std::string> canvasSlots(const ScreenArtworkCatalog::BuilderScreen& screen) {
    std::vector<std::string> slots;
    if (screen.includesNav) slots = navigationBarSlots();
    slots.insert(slots.end(), screen.slotKeys.begin(), screen.slotKeys.end());
    return slots;
}

std::string screenImagesSignature(const Theme& draft) {
    if (!draft.screenImages) return {};
    std::vector<std::string> entries;
    for (const auto& [slot, image] : *draft.screenImages) {
        // An absent translation and an empty one look the same: file "a.png" with only Spanish
        // "b.png" gives "nav.logo:a.png:b.png:".
        entries.push_back(slot + ":" + image.file + ":" + image.es.value_or("") + ":" + image.fr.value_or(""));
    }
    // Sorting makes the result independent of the order in which the entries are visited.
    std::sort(entries.begin(), entries.end());
    std::string joined;
    for (const auto& entry : entries) joined += (joined.empty() ? "" : ",") + entry;
    return joined;
}

std::string canvasLoadKey(const std::optional<std::string>& selectedName, const std::string& screenKey,
                          const Theme& draft, const std::optional<std::string>& previewLanguage) {
    // With no theme name, screen "welcome", no artwork and no language, the key is
    // "-|welcome|0||default".
    const std::size_t count = draft.screenImages ? draft.screenImages->size() : 0;
    return selectedName.value_or("-") + "|" + screenKey + "|" + std::to_string(count) + "|" +
           screenImagesSignature(draft) + "|" + previewLanguage.value_or("default");
}

std::string inspectorLoadKey(const std::string& canvasKey, const std::optional<std::string>& selectedSlot,
                             const std::string& inspectorLanguage, std::size_t libraryAssetCount) {
    return canvasKey + "|" + selectedSlot.value_or("-") + "|" + inspectorLanguage + "|" +
           std::to_string(libraryAssetCount);
}

// 0.125 becomes 12.5, rounds to 13 and gives 0.13; -0.125 gives -0.13.
double roundedToHundredths(double value) { return std::round(value * 100.0) / 100.0; }

}  // namespace mevo::themebuilder
