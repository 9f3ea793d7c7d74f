/*
 * Holds the fixed list of ready-made themes, built on the first request and shared by every later
 * one. Each entry hands its names and a look to one helper, which fills in the theme and gives all
 * of them the same subtitle.
 */
#include "models/themebuilder/ThemePresets.h"

namespace mevo {
namespace {

// The entries below fill these fields by position, and all share one type, so a swapped pair of
// colours would compile unnoticed.
struct PresetLook {
    const char* primary;
    const char* secondary;
    const char* accent;
    const char* background;
    const char* textOnPrimary;
    const char* textOnBackground;
    const char* welcomeTitle;
};

ThemePreset preset(const char* id, const char* displayName, const char* folder, const PresetLook& look) {
    Theme theme;
    theme.primary = look.primary;
    theme.secondary = look.secondary;
    theme.accent = look.accent;
    theme.background = look.background;
    theme.textOnPrimary = look.textOnPrimary;
    theme.textOnBackground = look.textOnBackground;
    theme.welcomeTitle = look.welcomeTitle;
    // The same wording is written out in `defaultTheme`, so a change here does not reach it.
    theme.welcomeSubtitle = "Tap anywhere to start";
    return {id, displayName, folder, std::move(theme)};
}

}  // namespace

const std::vector<ThemePreset>& ThemePreset::builtIn() {
    // Initialised once, even when several threads ask first at the same time.
    static const std::vector<ThemePreset> presets{
        preset("harrowfield-santa", "Harrowfield Santa", "HarrowfieldSanta",
               {"#1B5E20", "#C0392B", "#FFC107", "#0D2818", "#FFFFFF", "#F5F5F5", "MERRY CHRISTMAS!"}),
        preset("easter", "Easter Pastel", "Easter",
               {"#7AC9A0", "#F4A6BC", "#FFE066", "#FFF6E5", "#1F3D2D", "#3A2A20", "HAPPY EASTER!"}),
        preset("halloween", "Halloween Orange", "Halloween",
               {"#1A0E2A", "#E65A1F", "#A974FF", "#0B0717", "#FFE9D6", "#F4E2C7", "TRICK OR TREAT!"}),
        preset("generic", "Generic Neutral", "Generic",
               {"#2D3748", "#4A5568", "#4299E1", "#1A202C", "#FFFFFF", "#E2E8F0", "Welcome"}),
    };
    return presets;
}

}  // namespace mevo
