#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ScreenArtworkCatalog.h"

// Where the theme builder's screen preview puts each element of a kiosk screen: which
// elements it draws, in which order, and how the 1920 x 1080 kiosk screen is scaled into the
// space the preview gets.
namespace mevo {

inline constexpr double kDesignCanvasWidth = 1920;
inline constexpr double kDesignCanvasHeight = 1080;
// A third of the canvas: elements this large lie under the screen's mock, the rest over it.
inline constexpr std::int64_t kLargeSlotArea = 691'200;

inline constexpr std::string_view kDigitalDownloadCard = "orderConfirmation.digitalDownload";
inline constexpr std::string_view kNoDigitalDownloadCard = "orderConfirmation.noDigitalDownload";

struct DesignRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::int64_t area() const { return static_cast<std::int64_t>(width) * height; }
    bool operator==(const DesignRect&) const = default;
};

// The element's place on the kiosk screen; nullopt when the catalogue lacks its position or size.
std::optional<DesignRect> slotRect(std::string_view slotKey);

// The top bar's elements first when the screen shows the kiosk's navigation bar.
std::vector<std::string> previewSlotKeys(const ScreenArtworkCatalog::BuilderScreen& screen);

struct SlotLayers {
    std::vector<std::string> large;  // drawn under the screen's mock
    std::vector<std::string> rest;   // drawn over it, keys without a place included
};
// Largest area first (a key without a place has area 0), equal areas in list order, then split.
SlotLayers layerSlots(const std::vector<std::string>& slotKeys);

// The two order-confirmation cards share one place; only one of them is drawn. Whether
// `slotKey` is the one left out, given the builder's selection and which elements have artwork.
bool confirmationCardHidden(std::string_view slotKey, const std::optional<std::string>& selectedSlot,
                            const std::function<bool(std::string_view)>& hasArtwork);

struct PreviewFrame {
    double width = 0;
    double height = 0;
    double scale = 0;  // preview width / design canvas width
};
// The largest 16:9 frame inside the given space (fit, never crop).
PreviewFrame fitPreviewFrame(double availableWidth, double availableHeight);

// A design font size k at scale s, never below `minimum` points.
double scaledFontSize(double designSize, double scale, double minimum = 0);

}  // namespace mevo
