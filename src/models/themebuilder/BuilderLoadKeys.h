#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"

// What the advanced builder's artwork loads read, and the keys that say when to load again.
namespace mevo::themebuilder {

// The top bar's elements, in front of a screen's own ones on the screens that show the bar.
const std::vector<std::string>& navigationBarSlots();
// The elements whose artwork the canvas draws for `screen`.
std::vector<std::string> canvasSlots(const ScreenArtworkCatalog::BuilderScreen& screen);

// Every artwork entry as "slot:file:es:fr", sorted, joined with ",".
std::string screenImagesSignature(const Theme& draft);

// Changes with the theme, the screen, any artwork entry and the preview language.
std::string canvasLoadKey(const std::optional<std::string>& selectedName, const std::string& screenKey,
                          const Theme& draft, const std::optional<std::string>& previewLanguage);
// The canvas key, and the element, the inspector language and the library's size.
std::string inspectorLoadKey(const std::string& canvasKey, const std::optional<std::string>& selectedSlot,
                             const std::string& inspectorLanguage, std::size_t libraryAssetCount);

// A stored fraction: two decimals, halves away from zero.
double roundedToHundredths(double value);

}  // namespace mevo::themebuilder
