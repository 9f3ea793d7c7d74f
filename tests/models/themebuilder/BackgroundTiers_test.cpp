/*
 * Exercises the functions that edit a theme's background price tiers, the map from background to
 * tier name, the older list of premium marks, and the stage colour. Backgrounds refer to a tier by
 * its name, not its position, so renaming and deleting have to keep that map in step with the
 * list. renameTier returns the name the backgrounds are currently filed under, and the caller must
 * hand it back on the next keystroke. The tests also pin that emptied optionals go back to absent
 * instead of staying as empty containers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "models/themebuilder/BackgroundTiers.h"
#include "models/themebuilder/ThemeDrafts.h"

namespace mevo::themebuilder {
namespace {

using Map = Theme::StringMap;
using Tiers = std::vector<ThemeBackgroundTier>;

// Leaving out assignments gives a theme with no map at all, which is different from an empty map.
Theme withTiers(Tiers tiers, std::optional<Map> assignments = std::nullopt) {
    Theme theme = defaultTheme();
    theme.backgroundTiers = std::move(tiers);
    theme.backgroundTierAssignments = std::move(assignments);
    return theme;
}

// Types `text` into the row at `position` one keystroke at a time, as the name field does.
std::string typeInto(Theme& theme, std::size_t position, const std::string& text, std::string assignedUnder) {
    // "Gold" goes in as G, Go, Gol, Gold, each call receiving the name the previous one returned.
    // Empty text makes no call and returns the starting name.
    for (std::size_t length = 1; length <= text.size(); ++length) {
        assignedUnder = renameTier(theme, position, text.substr(0, length), assignedUnder);
    }
    return assignedUnder;
}

TEST(BackgroundTiersTest, PositionsOutsideTheListReadEmptyAndChangeNothing) {
    Theme absent = defaultTheme();
    EXPECT_EQ(tierName(absent, 0), "");
    EXPECT_EQ(tierPrice(absent, 0), 0);
    const Theme before = withTiers({{"Gold", 5}}, Map{{"a.png", "Gold"}});
    // Runs once without a tier list and once with a single tier, so position 3 is out of range
    // both times. The loop variable is a copy, which leaves before intact for the checks after the
    // loop.
    for (Theme theme : {absent, before}) {
        const Theme untouched = theme;
        // An ignored rename returns the name it was given, so the caller's running name stays
        // valid.
        EXPECT_EQ(renameTier(theme, 3, "X", "Gold"), "Gold");
        setTierPrice(theme, 3, 9);
        deleteTier(theme, 3);
        EXPECT_EQ(theme, untouched);
    }
    EXPECT_EQ(tierName(before, 1), "");
    EXPECT_EQ(tierPrice(before, 1), 0);
}

TEST(BackgroundTiersTest, ANewTierIsUnnamedAtFiveAndOffersNothingUntilNamed) {
    Theme theme = defaultTheme();
    addTier(theme);
    ASSERT_EQ(theme.backgroundTiers, (Tiers{{"", 5.0}}));
    EXPECT_TRUE(namedTiersByPrice(theme).empty());
    renameTier(theme, 0, "Gold", "");
    EXPECT_EQ(namedTiersByPrice(theme), (Tiers{{"Gold", 5.0}}));
}

// The unnamed tier at 1 would come first by price if it were not dropped. Silver and Gold both
// cost 5, and Silver stays ahead because it comes first in the list.
TEST(BackgroundTiersTest, NamedTiersByPriceDropUnnamedAndKeepListOrderOnTies) {
    const Theme theme = withTiers({{"Silver", 5}, {"", 1}, {"Platinum", 10}, {"Bronze", 2}, {"Gold", 5}});
    EXPECT_EQ(namedTiersByPrice(theme), (Tiers{{"Bronze", 2}, {"Silver", 5}, {"Gold", 5}, {"Platinum", 10}}));
}

// The name passes through Gol, Go, P, Pr and so on up to Premium, and a.png has to follow at each
// step. b.png belongs to another name and must not move.
TEST(BackgroundTiersTest, TypingOverANameLeavesTheAssignmentsOnTheFinalName) {
    Theme theme = withTiers({{"Gold", 5}}, Map{{"a.png", "Gold"}, {"b.png", "Other"}});
    std::string under = "Gold";
    under = renameTier(theme, 0, "Gol", under);
    under = renameTier(theme, 0, "Go", under);
    under = typeInto(theme, 0, "Premium", under);
    EXPECT_EQ(under, "Premium");
    EXPECT_EQ(theme.backgroundTierAssignments, (Map{{"a.png", "Premium"}, {"b.png", "Other"}}));
}

TEST(BackgroundTiersTest, AClearedNameKeepsItsBackgroundsForTheNextName) {
    Theme theme = withTiers({{"Gold", 5}}, Map{{"a.png", "Gold"}});
    std::string under = "Gold";
    // The last step clears the field. The assignments stay under G, the last non-empty name, and
    // that name is returned so the next typing can pick them up.
    for (const char* text : {"Gol", "Go", "G", ""}) under = renameTier(theme, 0, text, under);
    EXPECT_EQ(tierName(theme, 0), "");
    EXPECT_EQ(under, "G");
    EXPECT_EQ(theme.backgroundTierAssignments, (Map{{"a.png", "G"}}))
        << "the assignments followed each non-empty name";
    under = typeInto(theme, 0, "Royal", under);
    EXPECT_EQ(theme.backgroundTierAssignments, (Map{{"a.png", "Royal"}}));
    EXPECT_TRUE(isPremiumBackground(theme, "a.png"));
}

TEST(BackgroundTiersTest, TwinNamesKeepTheirBackgroundsWhileTheOtherTwinRemains) {
    // A new row typed into a name the other tier carries, then past it.
    Theme typed = withTiers({{"Gold", 5}, {"", 5}}, Map{{"a.png", "Gold"}});
    // The fourth keystroke makes this row read "Gold", the same as row 0. The fifth must not carry
    // a.png along, since the row started with no backgrounds and row 0 still has that name.
    typeInto(typed, 1, "Gold Plus", "");
    EXPECT_EQ(typed.backgroundTierAssignments, (Map{{"a.png", "Gold"}}));

    // Renaming one of two twins.
    Theme renamed = withTiers({{"Gold", 5}, {"Gold", 7}}, Map{{"a.png", "Gold"}});
    // Row 1 is still called Gold, so a.png keeps a valid tier and stays where it is.
    renameTier(renamed, 0, "Silver", "Gold");
    EXPECT_EQ(renamed.backgroundTierAssignments, (Map{{"a.png", "Gold"}}));

    // Deleting one of two twins, then the other.
    Theme deleted = withTiers({{"Gold", 5}, {"Gold", 7}}, Map{{"a.png", "Gold"}});
    deleteTier(deleted, 1);
    EXPECT_EQ(deleted.backgroundTierAssignments, (Map{{"a.png", "Gold"}}));
    // No tier is left to hold a.png, so both the list and the map become absent.
    deleteTier(deleted, 0);
    EXPECT_FALSE(deleted.backgroundTiers);
    EXPECT_FALSE(deleted.backgroundTierAssignments);
}

TEST(BackgroundTiersTest, DeletingATierFreesOnlyItsBackgroundsAndLeavesLegacyMarks) {
    Theme theme = withTiers({{"Gold", 5}, {"Platinum", 10}}, Map{{"a.png", "Gold"}, {"b.png", "Platinum"}});
    theme.backgroundsPremium = Theme::Strings{"c.png"};
    deleteTier(theme, 0);
    EXPECT_EQ(theme.backgroundTiers, (Tiers{{"Platinum", 10}}));
    EXPECT_EQ(theme.backgroundTierAssignments, (Map{{"b.png", "Platinum"}}));
    EXPECT_EQ(theme.backgroundsPremium, (Theme::Strings{"c.png"}));

    // A cleared row is deleted with the backgrounds it still holds.
    Theme cleared = withTiers({{"", 5}}, Map{{"a.png", "Gold"}});
    // The row's own name is already empty, so the third argument supplies the name its backgrounds
    // are still filed under. Without it a.png could not be matched to this row.
    deleteTier(cleared, 0, std::string("Gold"));
    EXPECT_FALSE(cleared.backgroundTiers);
    EXPECT_FALSE(cleared.backgroundTierAssignments);
}

// Refused prices leave the stored 4 as it was instead of being clamped to 0. Zero itself is a
// valid price.
TEST(BackgroundTiersTest, OnlyFiniteNonNegativePricesAreStored) {
    const struct {
        double price;
        double stored;
    } cases[] = {
        {7.5, 7.5},
        {0, 0},
        {-3, 4},
        {std::numeric_limits<double>::infinity(), 4},
        {std::numeric_limits<double>::quiet_NaN(), 4},
    };
    for (const auto& row : cases) {
        Theme theme = withTiers({{"Gold", 4}});
        setTierPrice(theme, 0, row.price);
        EXPECT_EQ(tierPrice(theme, 0), row.stored) << row.price;
    }
}

TEST(BackgroundTiersTest, AssigningMigratesTheLegacyMarkWhateverTheChoice) {
    Theme theme = withTiers({{"Gold", 5}});
    // a.png is listed twice on purpose: assigning it has to remove both marks and leave only
    // b.png.
    theme.backgroundsPremium = Theme::Strings{"a.png", "b.png", "a.png"};
    EXPECT_TRUE(hasLegacyPremiumMarks(theme));
    EXPECT_TRUE(isPremiumBackground(theme, "a.png"));
    EXPECT_EQ(assignedTier(theme, "a.png"), "");

    assignTier(theme, "a.png", "Gold");
    EXPECT_EQ(assignedTier(theme, "a.png"), "Gold");
    EXPECT_EQ(theme.backgroundsPremium, (Theme::Strings{"b.png"}));
    EXPECT_TRUE(isPremiumBackground(theme, "a.png"));

    // An empty tier name means no tier, yet it still removes the old mark, so b.png stops being
    // premium. It was the last mark, so the list becomes absent.
    assignTier(theme, "b.png", "");
    EXPECT_FALSE(theme.backgroundsPremium);
    EXPECT_FALSE(hasLegacyPremiumMarks(theme));
    EXPECT_FALSE(isPremiumBackground(theme, "b.png"));

    assignTier(theme, "a.png", "");
    EXPECT_FALSE(theme.backgroundTierAssignments);
    EXPECT_FALSE(isPremiumBackground(theme, "a.png"));
}

// Premium status depends on the assignment existing, not on its name still being in the tier list.
TEST(BackgroundTiersTest, AnAssignmentToAVanishedTierStillCountsAsPremium) {
    const Theme theme = withTiers({{"Gold", 5}}, Map{{"a.png", "Retired"}});
    EXPECT_TRUE(isPremiumBackground(theme, "a.png"));
    EXPECT_FALSE(isPremiumBackground(theme, "b.png"));
}

TEST(BackgroundTiersTest, TheStageColourSwitchesOnAsBlackAndReadsUnreadableTextAsBlack) {
    Theme theme = defaultTheme();
    EXPECT_FALSE(stageColorEnabled(theme));
    EXPECT_EQ(stageColor(theme), RgbColor{});
    setStageColorEnabled(theme, true);
    EXPECT_EQ(theme.bgScreenColor, "#000000");
    // 0.5 of 255 is 127.5, which rounds to 128, or 80 in hex.
    setStageColor(theme, {0.5, 0.5, 0.5});
    EXPECT_EQ(theme.bgScreenColor, "#808080");
    setStageColorEnabled(theme, false);
    EXPECT_FALSE(theme.bgScreenColor);
    // Switching off discards the colour, so switching on again starts from black and not from the
    // earlier grey.
    setStageColorEnabled(theme, true);
    EXPECT_EQ(theme.bgScreenColor, "#000000");

    // Being enabled depends on a value being present, even one that cannot be parsed. Reading it
    // then gives black, the default RgbColor.
    theme.bgScreenColor = "red";
    EXPECT_TRUE(stageColorEnabled(theme));
    EXPECT_EQ(stageColor(theme), RgbColor{});
    theme.bgScreenColor = "#FF0000";
    EXPECT_EQ(stageColor(theme), (RgbColor{1, 0, 0}));
}

}  // namespace
}  // namespace mevo::themebuilder
