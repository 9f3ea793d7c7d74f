#pragma once

#include <string>
#include <vector>

#include "models/Theme.h"

namespace mevo {

// A ready-made theme staff start from: its colours and welcome texts, every other field left
// absent.
struct ThemePreset {
    std::string id;           // identifies the preset within the list
    std::string displayName;  // the title offered, and the display name of a theme made from it
    std::string suggestedFolderName;  // the base of the new theme's folder name
    Theme theme;

    // The presets offered for a new theme, in the order offered.
    static const std::vector<ThemePreset>& builtIn();
};

}  // namespace mevo
