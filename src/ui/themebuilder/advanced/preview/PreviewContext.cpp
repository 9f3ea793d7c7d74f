/*
 * Turns a theme into the colours and scaled sizes that preview elements draw with, giving each
 * palette colour a fixed fallback. makePreviewContext gathers these with the language, artwork and
 * system colours into one value; the form drag fields keep their defaults.
 */
#include "ui/themebuilder/advanced/preview/PreviewContext.h"

#include "models/themebuilder/PreviewSlotLayout.h"
#include "models/themebuilder/StandardLookRules.h"
#include "ui/common/FixedColors.h"

namespace mevo {

ThemePalette themePalette(const Theme& theme) {
    return {themeColor(theme.primary, FixedColor::green),       themeColor(theme.secondary, FixedColor::red),
            themeColor(theme.accent, FixedColor::yellow),       themeColor(theme.background, FixedColor::black),
            themeColor(theme.textOnPrimary, FixedColor::white), themeColor(theme.textOnBackground, FixedColor::white)};
}

QColor textColor(const Theme& theme, std::string_view textKey, const QColor& fallback) {
    return themeColor(themeTextColor(theme, textKey), fallback);
}

double PreviewContext::font(double design, double minimum) const { return scaledFontSize(design, scale, minimum); }

PreviewContext makePreviewContext(double scale, Theme theme, std::optional<std::string> language,
                                  std::map<std::string, QString> slotImages, const QPalette& palette) {
    PreviewContext context;
    context.scale = scale;
    // Has to come before the theme is moved on the next line; afterwards the parameter no longer
    // reliably holds the colour texts.
    context.colors = themePalette(theme);
    context.theme = std::move(theme);
    context.language = std::move(language);
    context.slotImages = std::move(slotImages);
    context.systemAccent = systemAccentColor(palette);
    context.systemPrimary = systemPrimaryColor(palette);
    context.systemSecondary = systemSecondaryColor(palette);
    return context;
}

}  // namespace mevo
