#include <gtest/gtest.h>

#include "models/themebuilder/ThemeBuilderTexts.h"

namespace mevo::themebuilder {
namespace {

TEST(ThemeBuilderTextsTest, ArtworkSummariesCountImagesSlotsAndSkippedFiles) {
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

TEST(ThemeBuilderTextsTest, PackageGraphicPlusAreInByteOrder) {
    Theme theme;
    EXPECT_TRUE(packageGraphicPlus(theme).empty());
    theme.packageGraphics = Theme::StringMap{{"B2", "b.png"}, {"A2", "a2.png"}, {"A10", "a10.png"}, {"a1", "x.png"}};
    EXPECT_EQ(packageGraphicPlus(theme), (std::vector<std::string>{"A10", "A2", "B2", "a1"}));
}

}  // namespace
}  // namespace mevo::themebuilder
