/*
 * Builds the rows of a screen's element list from the screen's key and the draft theme.
 * settingsItems adds the settings rows that fit the screen, artworkRowMark and elementIcon dress
 * an artwork row, and the two row id functions convert between settings keys and ids. Nothing is
 * stored between calls, so marks reflect the draft as passed and must be asked for again after it
 * changes.
 */
#include "models/themebuilder/ElementListRules.h"

#include <algorithm>

namespace mevo::themebuilder {
namespace {

constexpr std::string_view kSectionPrefix = "section:";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Looks only for this screen's section keys, so a colour stored under some other key does not mark
// the row. An entry counts by being present, whatever its text.
bool hasTextColorFor(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& draft) {
    if (!draft.textColors) return false;
    const auto slots = ScreenArtworkCatalog::textSlots(screen.key);
    return std::any_of(slots.begin(), slots.end(),
                       [&](const auto& section) { return draft.textColors->contains(section.key); });
}

bool hasImage(const Theme& draft, const std::string& slotKey) {
    return draft.screenImages && draft.screenImages->contains(slotKey);
}

}  // namespace

std::vector<SettingsListItem> settingsItems(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& draft) {
    std::vector<SettingsListItem> items;
    const std::string& key = screen.key;
    if (key == "common") {
        items.push_back({"topbar", "Top bar", "rectangle.topthird.inset.filled",
                         draft.navStoreLabel || draft.cartIconColor || hasImage(draft, "nav.storeLabel")});
        // This row carries no mark whatever the draft holds.
        items.push_back({"bodyDefaults", "Body defaults", "paintbrush", false});
    }
    if (key == "home") {
        items.push_back(
            {"welcome", "Welcome text", "text.alignleft", !draft.welcomeTitle.empty() || !draft.welcomeSubtitle.empty()});
    }
    if (key == "initialEmail") {
        items.push_back(
            {"screenCopy", "Screen copy", "text.bubble", draft.emailCaptureTitle || draft.emailCaptureBody});
        // These are optionals, so a stored 0 still counts as customised.
        items.push_back({"emailForm", "Email form", "envelope",
                         draft.emailFormY || draft.emailFormX || draft.emailFormWidth});
    }
    if (key != "common" && !ScreenArtworkCatalog::textSlots(key).empty()) {
        items.push_back({"textColors", "Text colors", "paintpalette", hasTextColorFor(screen, draft)});
    }
    if (key == "preview") {
        // showStartOver counts only when stored as false; absent or true leaves the mark to the
        // two cart bar fields.
        items.push_back({"cartBar", "Cart bar", "cart",
                         draft.cartBarColor || draft.cartBarNote || draft.showStartOver == false});
        items.push_back({"packageHeading", "Package heading", "tag",
                         draft.packageHeadingColor || draft.packageHeadingSize || draft.packageSectionHeadingSize});
    }
    if (key == "orderConfirmation") {
        items.push_back(
            {"autoReturn", "Auto-return", "clock.arrow.circlepath", draft.orderConfirmationTimeout.has_value()});
    }
    if (key == "digitalDownload") {
        items.push_back({"digitalDownloadSettings", "Form settings", "envelope.badge",
                         draft.digitalDownloadAutoFillEmail == true});
    }
    return items;
}

RowMark artworkRowMark(const std::string& slotKey, const Theme& draft) {
    if (draft.hiddenSlots && std::find(draft.hiddenSlots->begin(), draft.hiddenSlots->end(), slotKey) !=
                                 draft.hiddenSlots->end()) {
        return RowMark::hidden;
    }
    // A style entry alone is enough for the mark, without an image.
    if (hasImage(draft, slotKey) || (draft.slotStyles && draft.slotStyles->contains(slotKey))) {
        return RowMark::customized;
    }
    return RowMark::none;
}

// The first match decides, so order matters: menuButton must come before Button, which it
// contains, or it would get the hand.tap symbol. Both spellings are tested because the search is
// case-sensitive.
std::string elementIcon(std::string_view slotKey) {
    if (contains(slotKey, "background") || contains(slotKey, "Background")) return "photo";
    if (contains(slotKey, "logo") || contains(slotKey, "Logo")) return "photo.artframe";
    if (contains(slotKey, "menuButton")) return "line.3.horizontal";
    if (contains(slotKey, "button") || contains(slotKey, "Button")) return "hand.tap";
    return "photo";
}

std::string sectionRowId(std::string_view sectionKey) { return std::string(kSectionPrefix) + std::string(sectionKey); }

// Undoes sectionRowId: "section:topbar" gives "topbar". The bare prefix gives an empty text, not
// none.
std::optional<std::string> sectionOfRowId(std::string_view rowId) {
    if (!rowId.starts_with(kSectionPrefix)) return std::nullopt;
    return std::string(rowId.substr(kSectionPrefix.size()));
}

}  // namespace mevo::themebuilder
