#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/Theme.h"
#include "models/ThemeColors.h"

// How the kiosk draws an element that has no artwork, from theme colours and default texts,
// as the builder's preview shows it.
namespace mevo {

enum class StandardLook {
    welcome,           // the two colour halves with the welcome texts
    backgroundFill,    // plain fill with the theme background
    emailTopBand,
    emailBottomBand,
    navBackground,
    navLogo,
    navMenu,
    heading,           // centred
    trailingHeading,   // aligned to the trailing edge
    confirmationCard,
    waitingOverlay,
    attendantOverlay,
    button,            // every other element
};

StandardLook standardLookFor(std::string_view slotKey);

// The buttons filled with the theme accent rather than its primary colour.
bool isAccentButton(std::string_view slotKey);

// The default text in the language, "BUTTON" for an element without one.
std::string buttonLabel(std::string_view slotKey, const std::optional<std::string>& language);
// The default text in the language, "" for an element without one.
std::string headingText(std::string_view slotKey, const std::optional<std::string>& language);

// The text key whose colour a heading takes: the element's screen part with ".heading"
// ("edit.header" -> "edit.heading").
std::string headingTextKey(std::string_view slotKey);

// The theme's `textColors` entry for the text key when it parses; nullopt means the caller's
// fallback colour.
std::optional<RgbColor> themeTextColor(const Theme& theme, std::string_view textKey);

}  // namespace mevo
