#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"

// What one screen tab of the advanced builder shows.
namespace mevo::themebuilder {

// The catalogue screen of `screenKey`, else the catalogue's first screen.
const ScreenArtworkCatalog::BuilderScreen& selectedBuilderScreen(std::string_view screenKey);

// One of the screen's own elements has artwork in some language; the top bar's do not count
// on the screens that merely show the top bar.
bool hasCustomArtwork(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& theme);

struct ScreenTabState {
    bool selected = false;
    bool customArtwork = false;
    bool anchored = false;
    bool dropTarget = false;
    bool operator==(const ScreenTabState&) const = default;
};

ScreenTabState screenTabState(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& theme,
                              std::string_view selectedScreenKey, const std::optional<std::string>& draggingKey,
                              const std::optional<std::string>& dropTargetKey);

std::string screenTabToolTip(const ScreenArtworkCatalog::BuilderScreen& screen);
std::string screenTabAccessibleName(const ScreenArtworkCatalog::BuilderScreen& screen);

}  // namespace mevo::themebuilder
