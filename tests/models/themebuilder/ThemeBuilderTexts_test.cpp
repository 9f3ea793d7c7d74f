/*
 * Pins the exact wording of the summaries shown after an artwork import, and the order in which a
 * theme's package graphic keys are listed. The texts are compared whole, so punctuation, curly
 * quotes and plural forms all count as part of the result.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/ThemeBuilderTexts.h"

namespace mevo::themebuilder {
namespace {

TEST(ThemeBuilderTextsTest, ArtworkSummariesCountImagesSlotsAndSkippedFiles) {
    // Each count picks its own singular or plural: 2, 1, 1 gives "2 images", "1 screen slot" and
    // "1 file wasn't". Zero takes the plural, and a skipped count of zero drops the second
    // sentence entirely.
    const struct {
        std::size_t imported, slots, skipped;
        const char* text;
    } cases[] = {
        {1, 1, 0, "1 image imported into 1 screen slot on \u201CWinter\u201D."},
        {12, 10, 3,
         "12 images imported into 10 screen slots on \u201CWinter\u201D. 3 files weren't screen artwork and were "
         "skipped."},
        {2, 1, 1, "2 images imported into 1 screen slot on \u201CWinter\u201D. 1 file wasn't screen artwork and was "
                  "skipped."},
        {0, 0, 2, "0 images imported into 0 screen slots on \u201CWinter\u201D. 2 files weren't screen artwork and "
                  "were skipped."},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(artworkImportSummary(testCase.imported, testCase.slots, "Winter", testCase.skipped), testCase.text);
    }
}

TEST(ThemeBuilderTextsTest, LibrarySummariesCountImagesAndNameTheSetOrTheme) {
    EXPECT_EQ(libraryImportSummary(12, "Winter", 3),
              "12 images added to the library under \u201CWinter\u201D. 3 files weren't screen artwork and were "
              "skipped.");
    EXPECT_EQ(libraryImportSummary(1, "Winter", 0), "1 image added to the library under \u201CWinter\u201D.");
    EXPECT_EQ(libraryImportSummary(2, "W", 1),
              "2 images added to the library under \u201CW\u201D. 1 file wasn't screen artwork and was skipped.");
    EXPECT_EQ(themeArtworkLibrarySummary(1, "Spring Sale"), "1 image from \u201CSpring Sale\u201D added to the library.");
    // An empty theme name still gets its quotes.
    EXPECT_EQ(themeArtworkLibrarySummary(4, ""), "4 images from \u201C\u201D added to the library.");
    EXPECT_EQ(noThemeArtworkText("Spring"), "\u201CSpring\u201D has no screen artwork to add.");
}

TEST(ThemeBuilderTextsTest, PackageGraphicPlusAreInByteOrder) {
    Theme theme;
    EXPECT_TRUE(packageGraphicPlus(theme).empty());
    // Keys compare byte by byte, not as numbers: "A10" precedes "A2" because '1' sorts below '2',
    // and "a1" comes last because lowercase letters follow uppercase ones.
    theme.packageGraphics = Theme::StringMap{{"B2", "b.png"}, {"A2", "a2.png"}, {"A10", "a10.png"}, {"a1", "x.png"}};
    EXPECT_EQ(packageGraphicPlus(theme), (std::vector<std::string>{"A10", "A2", "B2", "a1"}));
}

}  // namespace
}  // namespace mevo::themebuilder
