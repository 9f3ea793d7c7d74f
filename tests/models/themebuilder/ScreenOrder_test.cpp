/*
 * Checks the order of the screen tabs and how a tab presents itself. A stored order is accepted or
 * replaced by the catalogue's, a drag then produces a new order, and tabScreens turns the keys
 * into screens to show. The common and orderConfirmation screens are anchors that a drag can't
 * move from the two ends. The tab tests work from a Theme plus the selected, dragged and hovered
 * keys.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/ScreenOrder.h"
#include "models/themebuilder/ScreenTabs.h"

namespace mevo::themebuilder {
namespace screen_order_test {

using Order = std::vector<std::string>;

// Expected order, written out by hand so that a change in the catalogue shows up here as a
// failure.
const Order kCatalogue = {"common",  "home", "codeEntry",    "initialEmail",    "videoEmail",       "selectPackage",
                          "preview", "edit", "orderSummary", "digitalDownload", "orderConfirmation"};

TEST(ScreenOrder, TheCatalogueOrderUnlessTheStoredOneHoldsExactlyItsKeys) {
    EXPECT_EQ(catalogueScreenOrder(), kCatalogue);
    Order permuted = kCatalogue;
    // Swaps common with selectPackage, so an anchor is no longer first. The order is still
    // returned as stored: this check looks at which keys are present, not at where the anchors
    // stand.
    std::swap(permuted[0], permuted[5]);
    Order missing(kCatalogue.begin() + 1, kCatalogue.end());
    Order extra = kCatalogue;
    extra.push_back("lobby");
    Order repeated = kCatalogue;
    // Has the right length, but home appears twice and orderConfirmation is gone. Comparing sizes
    // alone would let it through.
    repeated.back() = "home";
    struct Case {
        std::optional<Order> stored;
        Order expected;
    };
    for (const auto& [stored, expected] : std::vector<Case>{{std::nullopt, kCatalogue},
                                                            {permuted, permuted},
                                                            {missing, kCatalogue},
                                                            {extra, kCatalogue},
                                                            {repeated, kCatalogue},
                                                            {Order{}, kCatalogue}}) {
        EXPECT_EQ(screenOrderFrom(stored), expected);
    }
}

// The dragged key is taken out first and then put in front of the target, which is why the same
// drop lands in different places depending on direction. Dropping edit on common would put it
// first, but the anchor returns to the front and edit ends up second. Dropping home on
// orderConfirmation leaves it second to last.
TEST(ScreenOrder, ADroppedScreenStandsJustBeforeItsTargetAndTheAnchorsStayAtTheEnds) {
    struct Case {
        std::string dragged;
        std::string target;
        std::vector<std::string> firstFive;
        std::string secondToLast;
    };
    const std::vector<Case> cases = {
        // The fourth on the second lands second; the second on the fourth lands third.
        {"initialEmail", "home", {"common", "initialEmail", "home", "codeEntry", "videoEmail"}, "digitalDownload"},
        {"home", "initialEmail", {"common", "codeEntry", "home", "initialEmail", "videoEmail"}, "digitalDownload"},
        {"edit", "common", {"common", "edit", "home", "codeEntry", "initialEmail"}, "digitalDownload"},
        {"home", "orderConfirmation", {"common", "codeEntry", "initialEmail", "videoEmail", "selectPackage"}, "home"},
        // An anchored screen dropped elsewhere goes straight back.
        {"common", "edit", {"common", "home", "codeEntry", "initialEmail", "videoEmail"}, "digitalDownload"},
        {"orderConfirmation", "home", {"common", "home", "codeEntry", "initialEmail", "videoEmail"}, "digitalDownload"},
    };
    for (const auto& [dragged, target, firstFive, secondToLast] : cases) {
        SCOPED_TRACE(dragged + " on " + target);
        // An optional comes back, so it must be tested before use. The size check after it guards
        // the slices and indexes that follow, and shows that no key was lost or doubled.
        const auto moved = reorderedScreens(kCatalogue, dragged, target);
        ASSERT_TRUE(moved);
        ASSERT_EQ(moved->size(), kCatalogue.size());
        EXPECT_EQ(Order(moved->begin(), moved->begin() + 5), firstFive);
        EXPECT_EQ((*moved)[moved->size() - 2], secondToLast);
        EXPECT_EQ(moved->back(), "orderConfirmation");
    }
    // An unknown key on either side gives no order at all, so a caller can leave the current one
    // as it is.
    EXPECT_FALSE(reorderedScreens(kCatalogue, "lobby", "home"));
    EXPECT_FALSE(reorderedScreens(kCatalogue, "home", "lobby"));
}

TEST(ScreenOrder, TabsFollowTheOrderAndSkipUnknownKeys) {
    const auto screens = tabScreens({"edit", "lobby", "common"});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].title, "Edit Photo");
    EXPECT_EQ(screens[1].title, "Common");
}

// An unknown key falls back to the first screen instead of failing, so a misspelt key in these
// tests would quietly check Common.
const ScreenArtworkCatalog::BuilderScreen& screen(const std::string& key) { return selectedBuilderScreen(key); }

TEST(ScreenTabs, StatesTooltipsAndNames) {
    Theme theme;
    theme.screenImages = std::map<std::string, ThemeScreenImage>{{"nav.logo", {"logo.png", std::nullopt, "fr.png"}}};
    // The top bar's artwork marks Common only, not the screens that show the bar.
    EXPECT_TRUE(hasCustomArtwork(screen("common"), theme));
    EXPECT_FALSE(hasCustomArtwork(screen("preview"), theme));
    EXPECT_FALSE(hasCustomArtwork(screen("home"), Theme{}));

    // The three keys passed after the theme are the selected, the dragged and the hovered one.
    // Common is selected, has artwork, is anchored and has the home tab held over it, so the whole
    // state is true.
    const std::optional<std::string> dragging = "home";
    EXPECT_EQ(screenTabState(screen("common"), theme, "common", dragging, "common"),
              (ScreenTabState{true, true, true, true}));
    // A tab is no drop target for itself, nor without a drag.
    EXPECT_FALSE(screenTabState(screen("home"), theme, "common", dragging, "home").dropTarget);
    EXPECT_FALSE(screenTabState(screen("edit"), theme, "common", std::nullopt, "edit").dropTarget);
    // With a drag going on but nothing hovered, a screen that is neither selected nor anchored and
    // has no artwork gives the default state.
    EXPECT_EQ(screenTabState(screen("edit"), theme, "common", dragging, std::nullopt), ScreenTabState{});

    EXPECT_EQ(screenTabToolTip(screen("edit")), "Drag to reorder");
    EXPECT_EQ(screenTabToolTip(screen("common")), "Common \u2014 always in this position");
    EXPECT_EQ(screenTabAccessibleName(screen("orderConfirmation")), "Order Confirmation (anchored)");
    // The spoken name comes from the title, not the key: "preview" is called Package Selection.
    EXPECT_EQ(screenTabAccessibleName(screen("preview")), "Package Selection");
    // An unknown key shows the first screen.
    EXPECT_EQ(selectedBuilderScreen("lobby").key, "common");
}

}  // namespace screen_order_test
}  // namespace mevo::themebuilder
