#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "models/ThemeSubRecords.h"

namespace mevo {

enum class ArtworkFileLanguage { none, english, spanish, french };

// The fixed vocabulary of kiosk screen elements ("home.background", ...): labels, pixel
// sizes and positions on the 1920 x 1080 screen, the builder's screens, recolourable text
// sections, default button texts, and how designers' artwork files name the elements. The
// tables are built once on first use (thread-safe) and never change.
class ScreenArtworkCatalog {
public:
    ScreenArtworkCatalog() = delete;

    struct PixelSize {
        int width = 0;
        int height = 0;
        bool operator==(const PixelSize&) const = default;
    };
    struct PixelPoint {
        int x = 0;
        int y = 0;
        bool operator==(const PixelPoint&) const = default;
    };
    struct DefaultText {
        std::string en;
        std::string es;
        std::string fr;
    };
    struct BuilderScreen {
        std::string key;
        std::string title;
        std::vector<std::string> slotKeys;
        bool includesNav = false;
        bool operator==(const BuilderScreen&) const = default;
    };
    struct TextSection {
        std::string key;
        std::string screen;  // a builder screen key
        std::string displayName;
        bool onPrimary = false;  // drawn over the primary colour rather than the background
        bool operator==(const TextSection&) const = default;
    };
    struct ArtworkFileName {
        std::string filename;  // as staff should spell it, without extension
        std::string slot;
    };
    struct ScreenDescription {
        std::string title;
        std::vector<ArtworkFileName> files;
    };
    struct SlotMatch {
        std::string slot;
        ArtworkFileLanguage language = ArtworkFileLanguage::none;
        bool operator==(const SlotMatch&) const = default;
    };
    struct ArtworkMatch {
        std::map<std::string, ThemeScreenImage> images;  // by element key
        std::vector<std::string> unmatched;              // in sorted order
    };

    // The label table defines which keys are elements; sizes and positions hold the same keys.
    static const std::map<std::string, std::string>& slotLabels();
    static const std::map<std::string, PixelSize>& slotSizes();
    static const std::map<std::string, PixelPoint>& slotPositions();
    static const std::set<std::string>& hideableSlots();
    static const std::set<std::string>& recommendedSlots();
    // "png", "jpg", "jpeg".
    static const std::vector<std::string>& imageExtensions();
    static const std::map<std::string, DefaultText>& defaultTexts();
    static const std::vector<BuilderScreen>& builderScreens();
    static const std::vector<TextSection>& textSections();
    static const std::vector<ScreenDescription>& screenDescriptions();
    // Recognised artwork file names, lower case without extension, to element keys.
    static const std::map<std::string, std::string>& filenameToSlot();

    // The key itself when it is not an element.
    static std::string slotLabel(std::string_view key);
    // Spanish for exactly "es", French for exactly "fr", English otherwise.
    static std::optional<std::string> defaultText(std::string_view key, std::optional<std::string_view> language);
    static std::vector<TextSection> textSlots(std::string_view screenKey);

    // "Nav_Background_SPANISH.png" -> nav.background, Spanish. Letter case is ignored; the
    // extension must be an image one; copies a file manager made ("Nav_Background (2).png")
    // are not recognised.
    static std::optional<SlotMatch> slotForFilename(std::string_view filename);
    // A folder listing as per-element artwork. Names are taken in byte order and the last one
    // for an element and language wins; dot files are skipped without a word.
    static ArtworkMatch matchArtworkFiles(const std::vector<std::string>& filenames);
    // The text of the artwork guide file for staff; the same on every call.
    static const std::string& artworkGuideText();
};

}  // namespace mevo
