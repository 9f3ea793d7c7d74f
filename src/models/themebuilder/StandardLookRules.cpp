/*
 * Decides how an element without artwork is drawn, working from its slot key. standardLookFor
 * picks the kind of look from a fixed table, with button as the answer for keys not listed. Texts
 * come from the catalogue's defaults in the asked language, and colours from the theme's
 * textColors map. The functions hold no state beyond the table, which is built once.
 */
#include "models/themebuilder/StandardLookRules.h"

#include <algorithm>
#include <array>
#include <map>

#include "models/ScreenArtworkCatalog.h"

namespace mevo {

namespace {

// Matched by the full slot key. A button that is not listed here counts as a primary-colour one,
// so a new accent button has to be added and the array size raised with it.
constexpr std::array<std::string_view, 9> kAccentButtons = {
    "home.enterCodeButton",       "selectPackage.nextButton",
    "edit.nextButton",            "orderSummary.confirmButton",
    "orderConfirmation.startNewOrderButton", "initialEmail.finishButton",
    "videoEmail.finishButton",    "digitalDownload.nextButton",
    "codeEntry.submitButton",
};

// Built on the first call and shared afterwards. std::less<> lets find take a string_view without
// making a std::string. An element missing here is drawn as a button, so a new background or
// heading needs its own entry.
const std::map<std::string, StandardLook, std::less<>>& looksByKey() {
    static const std::map<std::string, StandardLook, std::less<>> looks = {
        {"home.background", StandardLook::welcome},
        {"selectPackage.background", StandardLook::backgroundFill},
        {"preview.background", StandardLook::backgroundFill},
        {"edit.background", StandardLook::backgroundFill},
        {"orderSummary.background", StandardLook::backgroundFill},
        {"orderConfirmation.background", StandardLook::backgroundFill},
        {"digitalDownload.background", StandardLook::backgroundFill},
        {"codeEntry.background", StandardLook::backgroundFill},
        {"initialEmail.topBackground", StandardLook::emailTopBand},
        {"initialEmail.bottomBackground", StandardLook::emailBottomBand},
        {"nav.background", StandardLook::navBackground},
        {"nav.logo", StandardLook::navLogo},
        {"nav.menuButton", StandardLook::navMenu},
        {"selectPackage.header", StandardLook::heading},
        {"orderSummary.header", StandardLook::heading},
        {"edit.header", StandardLook::trailingHeading},
        {"orderConfirmation.digitalDownload", StandardLook::confirmationCard},
        {"orderConfirmation.noDigitalDownload", StandardLook::confirmationCard},
        {"overlay.wait", StandardLook::waitingOverlay},
        {"overlay.waitAdmin", StandardLook::attendantOverlay},
    };
    return looks;
}

// The view points into the caller's string, so it must not outlive `language`; here it is used
// within a single call.
std::optional<std::string_view> languageView(const std::optional<std::string>& language) {
    if (!language) return std::nullopt;
    return std::string_view(*language);
}

}  // namespace

StandardLook standardLookFor(std::string_view slotKey) {
    const auto& looks = looksByKey();
    const auto found = looks.find(slotKey);
    return found == looks.end() ? StandardLook::button : found->second;
}

bool isAccentButton(std::string_view slotKey) {
    return std::find(kAccentButtons.begin(), kAccentButtons.end(), slotKey) != kAccentButtons.end();
}

std::string buttonLabel(std::string_view slotKey, const std::optional<std::string>& language) {
    return ScreenArtworkCatalog::defaultText(slotKey, languageView(language)).value_or("BUTTON");
}

std::string headingText(std::string_view slotKey, const std::optional<std::string>& language) {
    return ScreenArtworkCatalog::defaultText(slotKey, languageView(language)).value_or("");
}

std::string headingTextKey(std::string_view slotKey) {
    // Without a dot, find gives npos and substr keeps the whole key, so "edit" also becomes
    // "edit.heading".
    return std::string(slotKey.substr(0, slotKey.find('.'))) + ".heading";
}

std::optional<RgbColor> themeTextColor(const Theme& theme, std::string_view textKey) {
    if (!theme.textColors) return std::nullopt;
    const auto found = theme.textColors->find(std::string(textKey));
    if (found == theme.textColors->end()) return std::nullopt;
    // An entry that is no colour gives nullopt too, so the caller treats it like a missing one.
    return colorFromHex(found->second);
}

}  // namespace mevo
