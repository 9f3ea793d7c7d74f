#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The four single images a theme carries besides its per-element screen artwork.
namespace mevo {

struct Theme;

enum class ThemeImageSlot { splash, logo, watermark, nudge };

inline constexpr std::array<ThemeImageSlot, 4> kThemeImageSlots = {ThemeImageSlot::splash, ThemeImageSlot::logo,
                                                                   ThemeImageSlot::watermark, ThemeImageSlot::nudge};

// "splash", "logo", "watermark", "nudge".
std::string_view rawValue(ThemeImageSlot slot);
// Exactly the four raw values, case-sensitive.
std::optional<ThemeImageSlot> themeImageSlot(std::string_view rawValue);
// The sentence under the slot's upload control in the theme editor.
std::string_view helpText(ThemeImageSlot slot);
// The theme's field holding the slot's file name (`splashImagePath`, ...).
std::optional<std::string>& imageField(Theme& theme, ThemeImageSlot slot);
const std::optional<std::string>& imageField(const Theme& theme, ThemeImageSlot slot);

}  // namespace mevo
