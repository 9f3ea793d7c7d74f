#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/MediaLibraryIndex.h"
#include "models/Theme.h"
#include "models/ThemeColors.h"
#include "models/themebuilder/BuilderSelection.h"

// What the element inspector shows for one selected element, before any widget.
namespace mevo::themebuilder {

// The theme-wide colour behind an element: the top bar's or the screens' background.
struct ColorRowKind {
    std::string label;
    std::string Theme::*field = nullptr;
    bool fallsBackToBlue = false;  // else black
};
std::optional<ColorRowKind> colorRowKind(std::string_view slotKey);

enum class StandardLookKind { heading, mainButton, secondaryButton };
std::optional<StandardLookKind> standardLookKind(std::string_view slotKey);

bool isHideable(const std::string& slotKey);

// What a heading's standard-look rows show while its slot style has no colour or size: the
// edit screen's heading follows that screen's heading text colour and heading size, every
// heading else the text colour on the background and 24 points. A colour that does not read
// shows white.
RgbColor headingDefaultColor(const Theme& draft, std::string_view slotKey);
double headingDefaultSize(const Theme& draft, std::string_view slotKey);

// "551 × 100 px" for an element the catalogue has a size for.
std::optional<std::string> sizeBadge(const std::string& slotKey);
// The warning for an asset drawn at another size than its pixels; none when either size is
// unknown or they match.
std::optional<std::string> sizeMismatchMessage(const MediaAsset& asset, const std::string& slotKey);

// The assets offered in `language`, in the order given.
std::vector<MediaAsset> assetsInLanguage(const std::vector<MediaAsset>& assets, LanguageChoice language);

// The current-artwork block's texts in `language`.
std::string currentArtworkTitle(LanguageChoice language);
std::string noArtworkLine(LanguageChoice language);
std::string removeArtworkLabel(LanguageChoice language);
std::string removeArtworkToolTip(LanguageChoice language);

}  // namespace mevo::themebuilder
