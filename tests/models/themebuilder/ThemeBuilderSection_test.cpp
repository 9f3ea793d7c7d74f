/*
 * Drives one table of sections and their titles through both directions of the conversion, so a
 * title changed on only one side fails here. A second test feeds the lookup near misses, which
 * must yield no section.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/ThemeBuilderSection.h"

namespace mevo {
namespace section_test {

TEST(ThemeBuilderSectionTest, EachCaseConvertsToItsTitleAndBackExactly) {
    using S = ThemeBuilderSection;
    const std::vector<std::pair<ThemeBuilderSection, std::string_view>> cases{
        {S::styling, "Styling"},
        {S::colors, "Colors"},
        {S::copyAndText, "Copy & Text"},
        {S::screensAndFlow, "Screens & Flow"},
        {S::mediaAndArtwork, "Media & Artwork"},
        {S::packageGraphics, "Package Graphics"},
        {S::packagePresentation, "Package Presentation"},
        {S::packages, "Packages"},
        {S::packageRules, "Package Rules"},
        {S::addons, "Add-ons"},
        {S::suggestedAddons, "Suggested Add-ons"},
        {S::nudge, "Nudge"},
    };
    for (const auto& [section, title] : cases) {
        EXPECT_EQ(section.title(), title);
        EXPECT_EQ(ThemeBuilderSection::fromRaw(title), section) << title;
        // Only presence is required, so an icon can change without touching this table.
        EXPECT_FALSE(section.icon().empty()) << title;
    }
}

TEST(ThemeBuilderSectionTest, OtherTextsGiveNoSection) {
    // Matching is exact in case, spacing and punctuation: "Colors" is a title, but "colors" and "
    // Colors" are not.
    for (const char* raw : {"colors", "COLORS", " Colors", "Copy and Text", "", "styling"}) {
        EXPECT_FALSE(ThemeBuilderSection::fromRaw(raw).has_value()) << raw;
    }
}

}  // namespace section_test
}  // namespace mevo
