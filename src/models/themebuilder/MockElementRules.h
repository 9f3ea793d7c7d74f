#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/Theme.h"
#include "models/ThemeColors.h"

// The texts and choices of the small drawing elements the builder's screen mocks share (top
// bar, e-mail band, edit heading, order table, confirmation message, keyboards).
namespace mevo {

inline constexpr std::string_view kDefaultEmailTitle = "WHERE SHOULD WE SEND YOUR PHOTOS?";
inline constexpr std::string_view kDefaultStoreLabel = "SELF-SERVE TOUCHSCREEN";

// The theme's e-mail title in upper case, the default when unset; nullopt for an empty title.
std::optional<std::string> emailBandTitle(const Theme& theme);

enum class TopBarLabelKind { title, storeLabel, none };
struct TopBarLabel {
    TopBarLabelKind kind = TopBarLabelKind::none;
    std::string text;
    bool operator==(const TopBarLabel&) const = default;
};
// A screen's own title wins; store-label artwork draws itself, so the bar then shows no label.
TopBarLabel topBarLabel(const Theme& theme, const std::optional<std::string>& screenTitle,
                        bool storeLabelHasArtwork);

struct EditHeadingStyle {
    double designSize = 24;
    std::optional<RgbColor> color;  // nullopt: the on-background colour
};
// The element's own style first, then the theme's heading size and text colour.
EditHeadingStyle editHeadingStyle(const Theme& theme);

struct SampleOrderLine {
    std::string_view name;
    std::string_view price;
};
const std::vector<SampleOrderLine>& sampleOrderLines();
inline constexpr SampleOrderLine kSampleOrderTotal = {"Total", "$49.85"};

// The message under "THANK YOU!" on an order-confirmation card.
std::string_view confirmationMessage(std::string_view slotKey);

// Key counts of the keyboards, top row first: the code entry and delivery keypads (row r has
// 10 - r keys) and the marketing prompt's on-screen keyboard.
const std::vector<int>& keypadRows();
const std::vector<int>& onScreenKeyboardRows();

}  // namespace mevo
