/*
 * Ties each image slot to its text, its help sentence and its std::optional field in Theme. The
 * switches have no default label, so a compiler can warn when a new slot is left out.
 * kThemeImageSlots has to grow with them, because the lookup from text walks that array.
 */
#include "models/ThemeImageSlot.h"

#include "models/Theme.h"

namespace mevo {

std::string_view rawValue(ThemeImageSlot slot) {
    switch (slot) {
    case ThemeImageSlot::splash: return "splash";
    case ThemeImageSlot::logo: return "logo";
    case ThemeImageSlot::watermark: return "watermark";
    case ThemeImageSlot::nudge: return "nudge";
    }
    return {};
}

// Compares against rawValue, so the texts are spelled in one place only; "Logo" or an empty text
// gives nullopt.
std::optional<ThemeImageSlot> themeImageSlot(std::string_view text) {
    for (const auto slot : kThemeImageSlots) {
        if (rawValue(slot) == text) return slot;
    }
    return std::nullopt;
}

std::string_view helpText(ThemeImageSlot slot) {
    switch (slot) {
    case ThemeImageSlot::splash:
        return "Full-screen background on the landing page. Recommended 1920\u00d71080 PNG.";
    case ThemeImageSlot::logo:
        return "Custom graphic for the kiosk's top bar \u2014 replaces the SELF-SERVE TOUCHSCREEN title. Logo-on-photo is "
               "handled by template pairs below. Transparent PNG works best.";
    case ThemeImageSlot::watermark:
        return "Subtle mark printed across the customer's photo.";
    case ThemeImageSlot::nudge:
        return "Marketing artwork on the checkout nudge pop-up (Merchandising tab). Without one, the pop-up shows a live "
               "preview of the offered package instead.";
    }
    return {};
}

std::optional<std::string>& imageField(Theme& theme, ThemeImageSlot slot) {
    switch (slot) {
    case ThemeImageSlot::splash: return theme.splashImagePath;
    case ThemeImageSlot::logo: return theme.logoImagePath;
    case ThemeImageSlot::watermark: return theme.watermarkImagePath;
    case ThemeImageSlot::nudge: return theme.nudgeImagePath;
    }
    // A reference has to bind to some field, so a value outside the enumerators ends at the splash
    // one.
    return theme.splashImagePath;
}

const std::optional<std::string>& imageField(const Theme& theme, ThemeImageSlot slot) {
    // The cast lets both overloads share one switch; the other overload picks a field and writes
    // nothing, and the result is const again.
    return imageField(const_cast<Theme&>(theme), slot);
}

}  // namespace mevo
