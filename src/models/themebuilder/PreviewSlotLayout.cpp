/*
 * Works out where and in which order the preview draws a screen's elements and how the design
 * canvas is scaled to fit. The key list of a screen goes through the layering step, which looks up
 * each rectangle in the artwork catalogue and splits the keys into those under and those over the
 * mock. The frame's scale is the factor meant for design sizes, font sizes included. Nothing is
 * stored between calls.
 */
#include "models/themebuilder/PreviewSlotLayout.h"

#include <algorithm>
#include <array>

namespace mevo {

namespace {

// Placed ahead of the screen's own keys; this order decides between elements of equal area in
// layerSlots.
constexpr std::array<std::string_view, 4> kNavKeys = {"nav.background", "nav.logo", "nav.storeLabel",
                                                      "nav.menuButton"};

}  // namespace

std::optional<DesignRect> slotRect(std::string_view slotKey) {
    const std::string key(slotKey);
    const auto& positions = ScreenArtworkCatalog::slotPositions();
    const auto& sizes = ScreenArtworkCatalog::slotSizes();
    const auto position = positions.find(key);
    const auto size = sizes.find(key);
    if (position == positions.end() || size == sizes.end()) return std::nullopt;
    return DesignRect{position->second.x, position->second.y, size->second.width, size->second.height};
}

std::vector<std::string> previewSlotKeys(const ScreenArtworkCatalog::BuilderScreen& screen) {
    std::vector<std::string> keys;
    if (screen.includesNav) keys.assign(kNavKeys.begin(), kNavKeys.end());
    keys.insert(keys.end(), screen.slotKeys.begin(), screen.slotKeys.end());
    return keys;
}

SlotLayers layerSlots(const std::vector<std::string>& slotKeys) {
    struct Entry {
        // Points into `slotKeys`, which stays unchanged during the call, so sorting moves no
        // strings.
        const std::string* key;
        std::int64_t area;
        bool placed;
    };
    std::vector<Entry> entries;
    entries.reserve(slotKeys.size());
    for (const auto& key : slotKeys) {
        const auto rect = slotRect(key);
        entries.push_back({&key, rect ? rect->area() : 0, rect.has_value()});
    }
    // The sort must be stable, since elements of equal area keep the order of the key list.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.area > b.area; });
    SlotLayers layers;
    for (const auto& entry : entries) {
        // The limit itself counts as large: 960 x 720 is 691,200 and goes under the mock, 960 x
        // 719 is 690,240 and goes over it.
        auto& layer = entry.placed && entry.area >= kLargeSlotArea ? layers.large : layers.rest;
        layer.push_back(*entry.key);
    }
    return layers;
}

bool confirmationCardHidden(std::string_view slotKey, const std::optional<std::string>& selectedSlot,
                            const std::function<bool(std::string_view)>& hasArtwork) {
    std::string_view other;
    if (slotKey == kDigitalDownloadCard) {
        other = kNoDigitalDownloadCard;
    } else if (slotKey == kNoDigitalDownloadCard) {
        other = kDigitalDownloadCard;
    } else {
        return false;
    }
    // The selection is tested before the artwork, so a selected card is shown even without any. No
    // selection equals neither key and falls through.
    if (selectedSlot == slotKey) return false;
    if (selectedSlot == other) return true;
    // Artwork on both cards must not draw both: the default card wins as if neither had any.
    const bool own = hasArtwork(slotKey);
    // When one card alone has artwork, that card is drawn. The two keys get opposite answers for
    // the same input, so exactly one card remains.
    if (own != hasArtwork(other)) return !own;
    return slotKey == kNoDigitalDownloadCard;
}

PreviewFrame fitPreviewFrame(double availableWidth, double availableHeight) {
    // The tighter side decides: 960 x 1000 allows widths of 960 and about 1778, so the frame is
    // 960 x 540 at scale 0.5. A negative space gives a frame of size 0.
    const double width = std::max(0.0, std::min(availableWidth, availableHeight * 16.0 / 9.0));
    return {width, width * 9.0 / 16.0, width / kDesignCanvasWidth};
}

double scaledFontSize(double designSize, double scale, double minimum) {
    // The minimum is applied after scaling and is not scaled itself: 24 at scale 0.25 is 6, and a
    // minimum of 8 makes it 8.
    return std::max(designSize * scale, minimum);
}

}  // namespace mevo
