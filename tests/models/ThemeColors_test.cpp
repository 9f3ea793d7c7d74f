/*
 * Pins down how theme colours are read, written and compared, and which notes a theme gets when it
 * is validated. Colour texts go through colorFromHex into channels from 0 to 1 and back through
 * hexFromColor. relativeLuminance and contrastRatio work on those channels, and validateTheme
 * prints the ratios in its messages. Validation themes are built from JSON by themeWith, and the
 * tables name the failing row, so a new rule mostly means a new row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/ThemeColors.h"
#include "support/DecimalCommaLocale.h"

namespace mevo {
namespace {

using nlohmann::json;

// Dividing by 255.0 keeps the fraction: 0x1B becomes 27 / 255.0, about 0.106, where an integer
// division would give 0.
RgbColor rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

TEST(ThemeColorsTest, ColorFromHexTable) {
    struct Case {
        const char* text;
        std::optional<RgbColor> expected;
    };
    const std::vector<Case> cases = {
        {"#1B5E20", rgb(0x1B, 0x5E, 0x20)},
        {" #1b5e20\t", rgb(0x1B, 0x5E, 0x20)},
        {"\u00A0#1B5E20\u3000", rgb(0x1B, 0x5E, 0x20)},  // Unicode space separators
        {"1B5E20", rgb(0x1B, 0x5E, 0x20)},
        {"+0A0B0", rgb(0x00, 0xA0, 0xB0)},
        {"-00000", rgb(0, 0, 0)},
        {"#-00000", rgb(0, 0, 0)},
        {"#1B5E20\n", std::nullopt},
        {"\n#1B5E20", std::nullopt},
        {"#1B5E2", std::nullopt},
        {"#1B5E200", std::nullopt},
        {"##1B5E20", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"-0000F", std::nullopt},
        {"0x1234", std::nullopt},
        {"+-1234", std::nullopt},
        {"# 1B5E2", std::nullopt},
        {"#\u00E91B5E", std::nullopt},
        {"", std::nullopt},
        {"red", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(colorFromHex(c.text), c.expected) << c.text;
}

TEST(ThemeColorsTest, HexFromColorTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        RgbColor color;
        const char* expected;
    };
    // A channel is scaled by 255 and rounded: 127.49 gives 127, or 7F, and 0.002 * 255 = 0.51
    // gives 01. Infinities clamp to the nearer end. NaN has no nearer end, because comparisons
    // with it are false, so it needs its own rule and becomes 00.
    const std::vector<Case> cases = {
        {*colorFromHex("#1b5e20"), "#1B5E20"},
        {{0.5, 1.2, -0.1}, "#80FF00"},  // 127.5 rounds away from zero; out of gamut clamps
        {{127.49 / 255, 0.002, 1.0}, "#7F01FF"},
        {{nan, 1.0, nan}, "#00FF00"},
        {{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0}, "#00FF00"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexFromColor(c.color), c.expected) << c.expected;
}

// White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the highest
// possible. The lighter colour goes on top whichever argument it is, hence both orders; equal
// colours give 1.
TEST(ThemeColorsTest, ContrastRatio) {
    EXPECT_DOUBLE_EQ(contrastRatio(rgb(255, 255, 255), rgb(0, 0, 0)), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(rgb(0, 0, 0), rgb(255, 255, 255)), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(rgb(0x42, 0x42, 0x42), rgb(0x42, 0x42, 0x42)), 1.0);
    // 0.04 lies between the WCAG 2.0 threshold 0.03928 and the sRGB one 0.04045: the power
    // curve applies. 0x0A / 255 (0.0392) is still on the linear part.
    EXPECT_NEAR(relativeLuminance({0.04, 0.04, 0.04}), std::pow((0.04 + 0.055) / 1.055, 2.4), 1e-15);
    // With green and blue at zero, what remains is the red weight 0.2126 times the linear branch,
    // channel / 12.92.
    EXPECT_NEAR(relativeLuminance(rgb(10, 0, 0)), 0.2126 * (10 / 255.0) / 12.92, 1e-15);
}

// The six parameters are all strings, so a swapped pair still compiles: textOnPrimary comes third,
// ahead of background. Decoding keeps colours as text without parsing them, which is why a row can
// pass "red".
Theme themeWith(const std::string& primary, const std::string& secondary, const std::string& textOnPrimary,
                const std::string& background, const std::string& textOnBackground, const std::string& welcomeTitle) {
    return Theme::fromJson({{"primary", primary},
                            {"secondary", secondary},
                            {"accent", "#FFB300"},
                            {"background", background},
                            {"textOnPrimary", textOnPrimary},
                            {"textOnBackground", textOnBackground},
                            {"welcomeTitle", welcomeTitle},
                            {"welcomeSubtitle", ""}});
}

TEST(ThemeColorsTest, ValidationTable) {
    using S = ThemeValidationSeverity;
    // Leaves out the id, which differs from note to note, so that an expected list can be written
    // down and compared in order.
    struct Note {
        S severity;
        std::string message;
        bool operator==(const Note&) const = default;
    };
    struct Case {
        const char* name;
        Theme theme;
        std::string displayName;
        std::vector<Note> expected;
    };
    // The level follows from the unrounded ratio. Grey 0x95 on white is about 2.995, an error
    // although it prints as 3.0; 0x77 on white is about 4.48, still a warning although it prints
    // as 4.5. The split check ignores letter case, so "#FFFFFF" equals "#ffffff", but a missing #
    // makes the texts differ.
    const std::vector<Case> cases = {
        {"clean", themeWith("#000000", "#1B5E20", "#FFFFFF", "#FFFFFF", "#000000", "Hi"), "Winter", {}},
        {"four notes in severity order",
         themeWith("#FFFFFF", "#ffffff", "#FFFFFF", "#000000", "#FFFFFF", " \t"),
         "",
         {{S::error, "Welcome title contrast against primary is very low (1.0:1)."},
          {S::warning, "Display name is empty."},
          {S::warning, "Welcome title is empty."},
          {S::info, "Primary and secondary are the same \u2014 the landing screen split won't be visible."}}},
        {"0x77 grey is borderline and shows 4.5",
         themeWith("#FFFFFF", "#000000", "#777777", "#000000", "#FFFFFF", "Hi"),
         "W",
         {{S::warning, "Welcome title contrast against primary is borderline (4.5:1; aim for 4.5+)."}}},
        {"0x95 grey is an error that shows 3.0",
         themeWith("#000000", "#111111", "#FFFFFF", "#FFFFFF", "#959595", "Hi"),
         "W",
         {{S::error, "Body text contrast against background is very low (3.0:1)."}}},
        {"0x99 grey shows 2.8", themeWith("#000000", "#111111", "#FFFFFF", "#FFFFFF", "#999999", "Hi"), "W",
         {{S::error, "Body text contrast against background is very low (2.8:1)."}}},
        {"a display name of one line break is not empty", themeWith("#000000", "#111111", "#FFFFFF", "#FFFFFF", "#000000", "Hi"), "\n", {}},
        {"a colour that is not one gives no contrast note", themeWith("red", "blue", "#FFFFFF", "#FFFFFF", "#000000", "Hi"), "W", {}},
        {"split compares the texts, not the colours", themeWith("1B5E20", "#1B5E20", "#FFFFFF", "#FFFFFF", "#000000", "Hi"), "W", {}},
        {"errors before warnings before information",
         themeWith("#777777", "#777777", "#FFFFFF", "#FFFFFF", "#FFFFFF", "Hi"),
         "W",
         {{S::error, "Body text contrast against background is very low (1.0:1)."},
          {S::warning, "Welcome title contrast against primary is borderline (4.5:1; aim for 4.5+)."},
          {S::info, "Primary and secondary are the same \u2014 the landing screen split won't be visible."}}},
    };
    for (const auto& c : cases) {
        std::vector<Note> actual;
        for (const auto& note : validateTheme(c.theme, c.displayName)) actual.push_back({note.severity, note.message});
        EXPECT_EQ(actual, c.expected) << c.name;
    }
}

TEST(ThemeColorsTest, EveryNoteHasItsOwnId) {
    // Breaks four rules at once: title contrast, empty display name, empty title, and equal
    // primary and secondary.
    const auto notes = validateTheme(themeWith("#FFFFFF", "#FFFFFF", "#FFFFFF", "#000000", "#FFFFFF", ""), "");
    ASSERT_EQ(notes.size(), 4u);
    // Compares each pair once, 3 + 2 + 1 = 6 pairs for four notes. 36 is the length of a UUID as
    // text, 32 digits and four hyphens.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].id.size(), 36u);
        for (std::size_t j = i + 1; j < notes.size(); ++j) EXPECT_NE(notes[i].id, notes[j].id);
    }
}

TEST(ThemeColorsTest, RatiosPrintWithAPointInAnyLocale) {
    // A locale with a decimal comma must not turn "4.5" into "4,5".
    std::vector<ThemeValidationNote> notes;
    {
        // The ratio is formatted inside validateTheme, so the call has to happen while this object
        // lives. The assertion ends the test where the locale is not active; without it the test
        // could pass with no decimal comma ever in play.
        const testing::DecimalCommaLocale german;
        ASSERT_TRUE(german.active()) << german.why();
        notes = validateTheme(themeWith("#FFFFFF", "#000000", "#777777", "#000000", "#FFFFFF", "Hi"), "W");
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].message.find("(4.5:1;"), std::string::npos) << notes[0].message;
}

// The values 3 and -1 lie just beyond either end and give an empty optional, not an enumerator
// that does not exist.
TEST(ThemeColorsTest, SeverityFromRawValue) {
    EXPECT_EQ(themeValidationSeverity(0), ThemeValidationSeverity::info);
    EXPECT_EQ(themeValidationSeverity(2), ThemeValidationSeverity::error);
    EXPECT_FALSE(themeValidationSeverity(3));
    EXPECT_FALSE(themeValidationSeverity(-1));
}

}  // namespace
}  // namespace mevo
