/*
 * Checks how the theme builder's element list gets its rows: which settings items a screen offers,
 * when a row is marked, which icon an artwork slot gets and how row ids are built and read back.
 * Screen keys are first resolved with selectedBuilderScreen, and settingsItems then derives the
 * items and their marks from that screen and a draft Theme together. The drafts are built in
 * memory inside the tests, so no test depends on another or on the order in which they run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "models/themebuilder/ElementListRules.h"
#include "models/themebuilder/ScreenTabs.h"

namespace mevo::themebuilder {
namespace element_list_rules_test {

// Keeps only the keys, in list order, so a wrong order, a surplus item or a lost one shows up as a
// difference between two plain string lists.
std::vector<std::string> keysOf(const std::vector<SettingsListItem>& items) {
    std::vector<std::string> keys;
    for (const auto& item : items) keys.push_back(item.key);
    return keys;
}

// Has three outcomes: marked, unmarked, or nullopt when the screen does not list the item at all.
// In a comparison with a plain bool, nullopt equals neither true nor false, so a misspelt or
// dropped item fails even in the cases that expect no mark.
std::optional<bool> markOf(const std::string& screenKey, const std::string& itemKey, const Theme& draft) {
    for (const auto& item : settingsItems(selectedBuilderScreen(screenKey), draft)) {
        if (item.key == itemKey) return item.isCustomized;
    }
    return std::nullopt;
}

TEST(ElementListRules, EachScreenOffersItsSettingsItemsInOrder) {
    // An empty list is a real expectation: videoEmail and selectPackage must offer no settings
    // items.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"common", {"topbar", "bodyDefaults"}},
        {"home", {"welcome", "textColors"}},
        {"codeEntry", {"textColors"}},
        {"initialEmail", {"screenCopy", "emailForm", "textColors"}},
        {"videoEmail", {}},
        {"selectPackage", {}},
        {"preview", {"textColors", "cartBar", "packageHeading"}},
        {"edit", {"textColors"}},
        {"orderSummary", {"textColors"}},
        {"digitalDownload", {"textColors", "digitalDownloadSettings"}},
        {"orderConfirmation", {"textColors", "autoReturn"}},
    };
    for (const auto& screen : ScreenArtworkCatalog::builderScreens()) {
        // The lookup with at() throws for a screen key the map does not hold, so a newly added
        // builder screen fails here until its items are listed above.
        EXPECT_EQ(keysOf(settingsItems(screen, Theme{})), expected.at(screen.key)) << screen.key;
    }
    const auto common = settingsItems(selectedBuilderScreen("common"), Theme{});
    // Compares the whole item, not just its key. The final false follows from the untouched Theme,
    // which customizes nothing.
    EXPECT_EQ(common[0], (SettingsListItem{"topbar", "Top bar", "rectangle.topthird.inset.filled", false}));
}

TEST(ElementListRules, SettingsMarksFollowTheDraft) {
    struct Case {
        const char* name;
        std::string screen;
        std::string item;
        // Applied to a fresh draft for each case, so the edits do not add up from one case to the
        // next.
        std::function<void(Theme&)> edit;
        bool marked;
    };
    // A mark does not simply mean that a field is present. An empty store label counts, but two
    // empty welcome texts do not. The two switches work in opposite directions: start over is
    // marked only when false, auto fill only when true, and the other value reads the same as
    // unset. A text colour counts only on the screen its key belongs to, so home.welcome leaves
    // orderSummary unmarked.
    const std::vector<Case> cases = {
        {"nothing set", "common", "topbar", [](Theme&) {}, false},
        {"empty store label", "common", "topbar", [](Theme& t) { t.navStoreLabel = ""; }, true},
        {"store label artwork", "common", "topbar",
         [](Theme& t) { t.screenImages = std::map<std::string, ThemeScreenImage>{{"nav.storeLabel", {"a.png", std::nullopt, std::nullopt}}}; },
         true},
        {"body defaults never", "common", "bodyDefaults",
         [](Theme& t) { t.background = "#000000"; t.primary = "#111111"; }, false},
        {"welcome both empty", "home", "welcome", [](Theme& t) { t.welcomeTitle = t.welcomeSubtitle = ""; }, false},
        {"welcome subtitle", "home", "welcome", [](Theme& t) { t.welcomeTitle = ""; t.welcomeSubtitle = "x"; }, true},
        {"start over unset", "preview", "cartBar", [](Theme&) {}, false},
        {"start over shown", "preview", "cartBar", [](Theme& t) { t.showStartOver = true; }, false},
        {"start over off", "preview", "cartBar", [](Theme& t) { t.showStartOver = false; }, true},
        {"auto fill unset", "digitalDownload", "digitalDownloadSettings", [](Theme&) {}, false},
        {"auto fill off", "digitalDownload", "digitalDownloadSettings",
         [](Theme& t) { t.digitalDownloadAutoFillEmail = false; }, false},
        {"auto fill on", "digitalDownload", "digitalDownloadSettings",
         [](Theme& t) { t.digitalDownloadAutoFillEmail = true; }, true},
        {"form width", "initialEmail", "emailForm", [](Theme& t) { t.emailFormWidth = 800; }, true},
        {"empty capture title", "initialEmail", "screenCopy", [](Theme& t) { t.emailCaptureTitle = ""; }, true},
        {"section heading size", "preview", "packageHeading", [](Theme& t) { t.packageSectionHeadingSize = 30; }, true},
        {"timeout", "orderConfirmation", "autoReturn", [](Theme& t) { t.orderConfirmationTimeout = 20; }, true},
        {"own text colour", "orderSummary", "textColors",
         [](Theme& t) { t.textColors = Theme::StringMap{{"orderSummary.table", "#FFFFFF"}}; }, true},
        {"another screen's text colour", "orderSummary", "textColors",
         [](Theme& t) { t.textColors = Theme::StringMap{{"home.welcome", "#FFFFFF"}}; }, false},
    };
    for (const auto& test : cases) {
        Theme draft;
        // Set before the edit runs, so the welcome cases start from a draft that already has a
        // title and have to clear it themselves; whatever the edit writes wins.
        draft.welcomeTitle = "Welcome";
        test.edit(draft);
        EXPECT_EQ(markOf(test.screen, test.item, draft), test.marked) << test.name;
    }
}

TEST(ElementListRules, ArtworkRowMarksAndHiddenWins) {
    Theme draft;
    EXPECT_EQ(artworkRowMark("home.background", draft), RowMark::none);
    // The slot style holds nothing but defaults. The presence of an entry under the slot's key is
    // enough to mark the row.
    draft.slotStyles = std::map<std::string, ThemeSlotStyle>{{"home.background", ThemeSlotStyle{}}};
    EXPECT_EQ(artworkRowMark("home.background", draft), RowMark::customized);
    draft.screenImages = std::map<std::string, ThemeScreenImage>{{"home.enterCodeButton", {"b.png", std::nullopt, std::nullopt}}};
    EXPECT_EQ(artworkRowMark("home.enterCodeButton", draft), RowMark::customized);
    // The button's artwork from above is still in the draft, so this slot is now both customized
    // and hidden, and hidden has to win.
    draft.hiddenSlots = Theme::Strings{"home.enterCodeButton"};
    EXPECT_EQ(artworkRowMark("home.enterCodeButton", draft), RowMark::hidden);
    // Hiding one slot must not change the mark of another.
    EXPECT_EQ(artworkRowMark("home.background", draft), RowMark::customized);
}

TEST(ElementListRules, IconsByTheFirstMatchingPart) {
    // The order of the matches matters: nav.menuButton also ends in Button, yet it must get the
    // menu lines and not the tap icon of home.enterCodeButton. Slots such as overlay.wait show the
    // plain photo.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"home.background", "photo"},
        {"initialEmail.topBackground", "photo"},
        {"nav.logo", "photo.artframe"},
        {"nav.menuButton", "line.3.horizontal"},
        {"home.enterCodeButton", "hand.tap"},
        {"overlay.wait", "photo"},
        {"orderConfirmation.digitalDownload", "photo"},
    };
    for (const auto& [slot, icon] : cases) EXPECT_EQ(elementIcon(slot), icon) << slot;
}

TEST(ElementListRules, RowIds) {
    EXPECT_EQ(sectionRowId("topbar"), "section:topbar");
    EXPECT_EQ(sectionOfRowId("section:topbar"), "topbar");
    // Slot keys without the section prefix give nullopt, which lets a caller tell a settings row
    // from an artwork row by its id alone.
    EXPECT_EQ(sectionOfRowId("nav.logo"), std::nullopt);
}

}  // namespace element_list_rules_test
}  // namespace mevo::themebuilder
