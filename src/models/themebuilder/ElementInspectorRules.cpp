/*
 * Decides what an inspector shows for a slot key, without touching a widget. Fixed tables sort
 * keys into colour rows and standard looks, ScreenArtworkCatalog supplies sizes and hideable
 * slots, and the draft theme supplies heading defaults. The functions keep no state and change
 * none of their arguments, so they can be called in any order. An empty optional means that the
 * row, look, badge or warning does not apply to the element.
 */
#include "models/themebuilder/ElementInspectorRules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "models/ScreenArtworkCatalog.h"

namespace mevo::themebuilder {
namespace {

constexpr std::array<std::string_view, 3> kTopBars = {"nav.background", "initialEmail.topBackground",
                                                      "videoEmail.topBackground"};
// The array size is written by hand. Raising it without adding a key leaves an empty entry at the
// end, which would match an empty slot key.
constexpr std::array<std::string_view, 11> kScreenBackgrounds = {
    "home.background",         "selectPackage.background",    "preview.background",
    "edit.background",         "orderSummary.background",     "orderConfirmation.background",
    "digitalDownload.background", "overlay.wait",             "overlay.waitAdmin",
    "initialEmail.bottomBackground", "videoEmail.bottomBackground"};
constexpr std::array<std::string_view, 3> kHeadings = {"selectPackage.header", "orderSummary.header", "edit.header"};
constexpr std::array<std::string_view, 9> kMainButtons = {
    "selectPackage.nextButton",      "edit.nextButton",
    "initialEmail.finishButton",     "videoEmail.finishButton",
    "orderSummary.confirmButton",    "orderConfirmation.startNewOrderButton",
    "orderConfirmation.digitalDownload", "orderConfirmation.noDigitalDownload",
    "digitalDownload.nextButton"};
constexpr std::array<std::string_view, 4> kSecondaryButtons = {"edit.resetAllButton", "selectPackage.print4x6Button",
                                                               "orderSummary.continueShoppingButton",
                                                               "selectPackage.clearCartButton"};

constexpr std::string_view kEditHeader = "edit.header";
constexpr double kHeadingSize = 24;

template <std::size_t N>
bool among(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " \u00D7 " + std::to_string(height);
}

// The enum's raw value goes straight into the artwork texts below, so changing a raw value changes
// their wording.
std::string languageName(LanguageChoice language) { return std::string(rawValue(language)); }

}  // namespace

// The two tables share no key, so the order of the tests does not matter now; a key put in both
// would count as a top bar.
std::optional<ColorRowKind> colorRowKind(std::string_view slotKey) {
    if (among(kTopBars, slotKey)) return ColorRowKind{"Nav bar color", &Theme::primary, true};
    if (among(kScreenBackgrounds, slotKey)) return ColorRowKind{"Background color", &Theme::background, false};
    return std::nullopt;
}

std::optional<StandardLookKind> standardLookKind(std::string_view slotKey) {
    if (among(kHeadings, slotKey)) return StandardLookKind::heading;
    if (among(kMainButtons, slotKey)) return StandardLookKind::mainButton;
    if (among(kSecondaryButtons, slotKey)) return StandardLookKind::secondaryButton;
    return std::nullopt;
}

bool isHideable(const std::string& slotKey) { return ScreenArtworkCatalog::hideableSlots().contains(slotKey); }

// Starts from the text colour on the background and switches to the edit screen's own entry only
// when that entry exists. The pointer refers into draft, so no text is copied before it is parsed.
RgbColor headingDefaultColor(const Theme& draft, std::string_view slotKey) {
    const std::string* text = &draft.textOnBackground;
    if (slotKey == kEditHeader && draft.textColors) {
        // An entry that is there but does not read is not passed over for the other colour.
        if (const auto found = draft.textColors->find("edit.heading"); found != draft.textColors->end()) {
            text = &found->second;
        }
    }
    return colorFromHex(*text).value_or(RgbColor{1, 1, 1});
}

// Only edit.header looks at editHeadingSize; a size stored there leaves the other headings at 24.
double headingDefaultSize(const Theme& draft, std::string_view slotKey) {
    if (slotKey == kEditHeader && draft.editHeadingSize) return *draft.editHeadingSize;
    return kHeadingSize;
}

std::optional<std::string> sizeBadge(const std::string& slotKey) {
    const auto& sizes = ScreenArtworkCatalog::slotSizes();
    const auto found = sizes.find(slotKey);
    if (found == sizes.end()) return std::nullopt;
    return sizeText(found->second.width, found->second.height) + " px";
}

std::optional<std::string> sizeMismatchMessage(const MediaAsset& asset, const std::string& slotKey) {
    const auto& sizes = ScreenArtworkCatalog::slotSizes();
    const auto found = sizes.find(slotKey);
    // Both pixel sizes must be known before the dereferences below.
    if (found == sizes.end() || !asset.pixelWidth || !asset.pixelHeight) return std::nullopt;
    const auto& size = found->second;
    // One differing side is enough: for a 551 × 100 slot, an image of 551 × 120 gets the warning
    // although its width fits. Proportions are not considered, so 1102 × 200 is warned about too.
    if (*asset.pixelWidth == size.width && *asset.pixelHeight == size.height) return std::nullopt;
    return "This image is " + sizeText(*asset.pixelWidth, *asset.pixelHeight) + "; the element displays at " +
           sizeText(size.width, size.height) + ". It will be stretched to fit.";
}

std::vector<MediaAsset> assetsInLanguage(const std::vector<MediaAsset>& assets, LanguageChoice language) {
    const auto code = languageCode(language);
    std::vector<MediaAsset> offered;
    // Exact match on the language, with no fallback: an asset filed under another language is left
    // out, and the result may be empty.
    std::copy_if(assets.begin(), assets.end(), std::back_inserter(offered),
                 [&](const MediaAsset& asset) { return asset.language == code; });
    return offered;
}

std::string currentArtworkTitle(LanguageChoice language) {
    if (language == LanguageChoice::standard) return "Current artwork";
    return "Current " + languageName(language) + " artwork";
}

std::string noArtworkLine(LanguageChoice language) {
    if (language == LanguageChoice::standard) {
        return "Standard look \u2014 the kiosk draws this element with your theme colors.";
    }
    return "No " + languageName(language) + " version. The default artwork shows for every language.";
}

std::string removeArtworkLabel(LanguageChoice language) {
    if (language == LanguageChoice::standard) return "Use standard look";
    return "Remove " + languageName(language) + " version";
}

// Gives the words only and removes nothing. The standard text also mentions the language versions,
// the other one a single version.
std::string removeArtworkToolTip(LanguageChoice language) {
    if (language == LanguageChoice::standard) {
        return "Removes the custom artwork (and any language versions) so the kiosk's standard design shows";
    }
    return "Removes just this language's version";
}

}  // namespace mevo::themebuilder
