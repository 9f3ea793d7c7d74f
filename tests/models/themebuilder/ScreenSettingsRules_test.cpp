/*
 * Checks the values behind a settings page: the store label's mode, text colour entries, size
 * labels and sliders, the auto return time and the cart bar note. These functions sit between a
 * Theme, which may hold any stored value, and controls with a fixed range. They therefore clamp or
 * reject when showing and stepping, while typed text is kept as it is. An unset optional means
 * "not chosen" throughout and differs from an empty string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/themebuilder/ScreenSettingsValues.h"
#include "models/themebuilder/StoreLabelMode.h"

namespace mevo::themebuilder {
namespace screen_settings_rules_test {

// The artwork entry is left blank on purpose: having the key in screenImages is enough to count as
// artwork.
Theme withLabel(std::optional<std::string> text, bool artwork) {
    Theme theme;
    theme.navStoreLabel = std::move(text);
    if (artwork) theme.screenImages = std::map<std::string, ThemeScreenImage>{{"nav.storeLabel", {}}};
    return theme;
}

TEST(StoreLabelMode, ArtworkWinsOverTextAndAnEmptyTextIsText) {
    EXPECT_EQ(storeLabelMode(withLabel(std::nullopt, false)), "off");
    EXPECT_EQ(storeLabelMode(withLabel("", false)), "text");
    EXPECT_EQ(storeLabelMode(withLabel("Store 12", false)), "text");
    EXPECT_EQ(storeLabelMode(withLabel("Store 12", true)), "graphic");
    EXPECT_EQ(storeLabelMode(withLabel(std::nullopt, true)), "graphic");
    Theme otherArtwork;
    // Artwork under another key doesn't turn the label graphic.
    otherArtwork.screenImages = std::map<std::string, ThemeScreenImage>{{"nav.logo", {}}};
    EXPECT_EQ(storeLabelMode(otherArtwork), "off");
}

// Choosing "text" on an unset label stores an empty string, since an unset one would read back as
// "off". Choosing "graphic" keeps the text, so "x" is still there afterwards.
TEST(StoreLabelMode, ChoosingAModeEditsOnlyTheLabelText) {
    struct Case {
        std::optional<std::string> before;
        std::string chosen;
        std::optional<std::string> after;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "text", ""},   {"Store 12", "text", "Store 12"}, {"", "off", std::nullopt},
        {"Store 12", "off", std::nullopt}, {std::nullopt, "graphic", std::nullopt}, {"x", "graphic", "x"},
    };
    for (const auto& [before, chosen, after] : cases) {
        Theme theme = withLabel(before, false);
        applyStoreLabelMode(theme, chosen);
        EXPECT_EQ(theme.navStoreLabel, after) << chosen;
    }
    // True just when the mode was graphic and changes to something else; choosing graphic again is
    // not leaving it.
    EXPECT_TRUE(leavesGraphic("graphic", "off"));
    EXPECT_TRUE(leavesGraphic("graphic", "text"));
    EXPECT_FALSE(leavesGraphic("graphic", "graphic"));
    EXPECT_FALSE(leavesGraphic("text", "off"));
}

// Setting a key twice overwrites its entry. When the last entry goes, the map itself is unset, so
// a theme that was edited and reset equals one never touched. Resetting an absent key, or with no
// map at all, does nothing.
TEST(TextColorEntries, TheLastEntryGoingLeavesNoMap) {
    Theme theme;
    EXPECT_EQ(textColorEntry(theme, "home.welcome"), std::nullopt);
    setTextColorEntry(theme, "home.welcome", "#112233");
    setTextColorEntry(theme, "nav.title", "#445566");
    setTextColorEntry(theme, "home.welcome", "#778899");
    EXPECT_EQ(textColorEntry(theme, "home.welcome"), "#778899");
    resetTextColorEntry(theme, "home.welcome");
    ASSERT_TRUE(theme.textColors);
    EXPECT_EQ(*theme.textColors, (Theme::StringMap{{"nav.title", "#445566"}}));
    resetTextColorEntry(theme, "absent.key");
    EXPECT_EQ(theme.textColors->size(), 1u);
    resetTextColorEntry(theme, "nav.title");
    EXPECT_FALSE(theme.textColors.has_value());
    resetTextColorEntry(theme, "nav.title");
    EXPECT_FALSE(theme.textColors.has_value());
}

// The default in the second argument is used when nothing is stored. A stored value that does not
// parse, the empty string included, gives no colour, and so does a default that is one digit
// short.
TEST(ShownRowColor, AnInvalidValueNeverFallsBack) {
    const RgbColor green{0, 1, 0};
    EXPECT_EQ(shownRowColor(std::nullopt, "#00FF00"), green);
    EXPECT_EQ(shownRowColor("#00ff00", "#FFFFFF"), green);
    EXPECT_EQ(shownRowColor("teal", "#00FF00"), std::nullopt);
    EXPECT_EQ(shownRowColor("", "#00FF00"), std::nullopt);
    EXPECT_EQ(shownRowColor(std::nullopt, "#12345"), std::nullopt);
}

// The label cuts decimals while the slider rounds: 17.6 reads "17pt" but sits at 18. The slider is
// held to 10 to 36, while the label still tells the stored 50 or 4. Numbers too large for an int
// must be caught before the conversion, which C++ leaves undefined; they take the nearest end of
// the range, and not-a-number takes 10.
TEST(SizeRows, LabelAndSliderFromTheStoredSize) {
    struct Case {
        std::optional<double> stored;
        std::string label;
        int slider;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "15pt", 15},
        {20.0, "20pt", 20},
        {17.6, "17pt", 18},
        {50.0, "50pt", 36},
        {4.0, "4pt", 10},
        {1e300, "36pt", 36},
        {-1e300, "10pt", 10},
        {std::numeric_limits<double>::infinity(), "36pt", 36},
        {std::nan(""), "10pt", 10},
    };
    for (const auto& [stored, label, slider] : cases) {
        EXPECT_EQ(sizeLabel(stored, 15), label) << stored.value_or(-1);
        EXPECT_EQ(sizeSliderPosition(stored, 15), slider) << stored.value_or(-1);
    }
    EXPECT_EQ(sizeLabel(std::nullopt, 14), "14pt");
}

// One step is 5 seconds and the result is held to 5 to 120: 33 becomes 38, and 300 stepped down is
// 295, which becomes 120. At the ends of the 64-bit range a plain addition would overflow, so the
// stored value has to be limited before the step is added.
TEST(AutoReturn, StepsHoldTheRangeFromAnyStoredNumber) {
    struct Case {
        std::int64_t stored;
        int steps;
        std::int64_t result;
    };
    const std::vector<Case> cases = {
        {30, 1, 35},    {33, 1, 38},   {0, 1, 5},     {0, -1, 5},
        {300, -1, 120}, {300, 1, 120}, {120, 1, 120}, {5, -1, 5},
        {std::numeric_limits<std::int64_t>::max(), 1, 120},
        {std::numeric_limits<std::int64_t>::min(), -1, 5},
    };
    for (const auto& [stored, steps, result] : cases) {
        EXPECT_EQ(steppedTimeout(stored, steps), result) << stored << " " << steps;
    }
    // The label reports the stored number without the 5 to 120 limit.
    EXPECT_EQ(secondsLabel(0), "0 seconds");
    EXPECT_EQ(secondsLabel(300), "300 seconds");
}

// The text is neither trimmed nor judged blank; three spaces are a note.
TEST(CartBarNote, OnlyNothingTypedHidesIt) {
    EXPECT_EQ(cartBarNoteValue(""), std::nullopt);
    EXPECT_EQ(cartBarNoteValue("   "), "   ");
    EXPECT_EQ(cartBarNoteValue(" Cash only "), " Cash only ");
}

}  // namespace screen_settings_rules_test
}  // namespace mevo::themebuilder
