/*
 * Resolves the texts, colours and key counts that the screen mocks draw, mostly from the theme
 * with a fixed fallback. The functions do not call one another, and the sample tables are built on
 * first use and returned by reference. An absent result or a kind of none tells the caller that
 * there is nothing to draw.
 */
#include "models/themebuilder/MockElementRules.h"

#include "models/themebuilder/PreviewSlotLayout.h"
#include "models/themebuilder/StandardLookRules.h"
#include "platform/Unicode.h"

namespace mevo {

std::optional<std::string> emailBandTitle(const Theme& theme) {
    if (!theme.emailCaptureTitle) return std::string(kDefaultEmailTitle);
    // Empty differs from unset: unset gives the default above, while a stored empty title removes
    // the text.
    if (theme.emailCaptureTitle->empty()) return std::nullopt;
    return unicode::toUpper(*theme.emailCaptureTitle);
}

TopBarLabel topBarLabel(const Theme& theme, const std::optional<std::string>& screenTitle,
                        bool storeLabelHasArtwork) {
    // Tests presence and not content, so an empty screen title still wins over the store label.
    if (screenTitle) return {TopBarLabelKind::title, *screenTitle};
    if (storeLabelHasArtwork) return {};
    if (theme.navStoreLabel && !theme.navStoreLabel->empty()) return {TopBarLabelKind::storeLabel, *theme.navStoreLabel};
    return {TopBarLabelKind::storeLabel, std::string(kDefaultStoreLabel)};
}

EditHeadingStyle editHeadingStyle(const Theme& theme) {
    // Points into the theme's own map, so no style is copied; null covers both a missing map and a
    // missing key.
    const ThemeSlotStyle* style = nullptr;
    if (theme.slotStyles) {
        const auto found = theme.slotStyles->find("edit.header");
        if (found != theme.slotStyles->end()) style = &found->second;
    }
    EditHeadingStyle result;
    if (style && style->textSize) {
        result.designSize = *style->textSize;
    } else if (theme.editHeadingSize) {
        result.designSize = *theme.editHeadingSize;
    }
    if (style && style->textColor) result.color = colorFromHex(*style->textColor);
    // Tests the result and not the style, so the theme's text colour steps in whenever the line
    // above left no colour.
    if (!result.color) result.color = themeTextColor(theme, "edit.heading");
    return result;
}

const std::vector<SampleOrderLine>& sampleOrderLines() {
    // The prices add up to kSampleOrderTotal: 24.95 + 19.95 + 4.95 = 49.85. A changed line needs a
    // changed total.
    static const std::vector<SampleOrderLine> lines = {
        {"Print Package", "$24.95"},
        {"Digital Bundle", "$19.95"},
        {"Extra 4x6", "$4.95"},
    };
    return lines;
}

std::string_view confirmationMessage(std::string_view slotKey) {
    if (slotKey == kDigitalDownloadCard) return "Your digital download is on its way.";
    return "Please see an exhibitor\nto pick up your prints.";
}

const std::vector<int>& keypadRows() {
    static const std::vector<int> rows = {10, 9, 8};
    return rows;
}

const std::vector<int>& onScreenKeyboardRows() {
    static const std::vector<int> rows = {10, 10, 9, 8, 4};
    return rows;
}

}  // namespace mevo
