/*
 * Checks the helpers that decide how large a scaled copy is, what it is labelled, where it is
 * cached and which file names are accepted. A size limit becomes a label, and the label then goes
 * into the cache file name and the tag, so the tests pin exact strings. Each test calls its
 * helpers with fixed values and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "services/images/ImageDerivatives.h"

namespace mevo {
namespace {

TEST(DerivativeSizeTest, ScalesTheLongerSideAndTruncatesBoth) {
    struct Case {
        std::int64_t width, height;
        double maxSide;
        std::optional<DerivativeSize> expected;
    };
    // The flag in an expected size is true only where the picture was made smaller. For 10000 x 1
    // the factor is 0.04, so the height of 0.04 becomes 0 and there is no result.
    const Case cases[] = {
        {6000, 4000, 400, DerivativeSize{400, 266, true}},   // 266.67 truncated, not rounded
        {4000, 6000, 400, DerivativeSize{266, 400, true}},
        {300, 200, 400, DerivativeSize{300, 200, false}},    // never enlarged
        {400, 400, 400, DerivativeSize{400, 400, false}},
        {6000, 4000, std::numeric_limits<double>::max(), DerivativeSize{6000, 4000, false}},
        {10000, 1, 400, std::nullopt},                       // the short side truncates to 0
        {0, 10, 400, std::nullopt},
        {6000, 4000, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(derivativeSize(c.width, c.height, c.maxSide), c.expected) << c.width << "x" << c.height << " @" << c.maxSide;
    }
}

TEST(DerivativeKindTest, LabelsFollowTheLimits) {
    EXPECT_EQ(thumbnailKind(400).label, "thumb_400");
    EXPECT_EQ(thumbnailKind(400).maxSide, 400);
    EXPECT_EQ(previewKind(1920).label, "preview_1920");
    // Zero and negative limits mean no limit: the side becomes the largest double, which leaves a
    // size as it is.
    EXPECT_EQ(previewKind(0).label, "preview_full");
    EXPECT_EQ(previewKind(-5).label, "preview_full");
    EXPECT_EQ(previewKind(0).maxSide, std::numeric_limits<double>::max());
}

TEST(DerivativeCacheFileTest, ThePrefixThumbChoosesTheFolder) {
    const std::filesystem::path base = "/base/.cache";
    EXPECT_EQ(derivativeCacheFile(base, "ba7816bf8f01", "thumb_400"), "/base/.cache/thumbnails/ba7816bf8f01_thumb_400.jpg");
    EXPECT_EQ(derivativeCacheFile(base, "a", "thumbnail_small"), "/base/.cache/thumbnails/a_thumbnail_small.jpg");
    // The prefix test minds case and position, so neither small_thumb nor Thumb_1 counts as a
    // thumbnail.
    EXPECT_EQ(derivativeCacheFile(base, "a", "small_thumb"), "/base/.cache/previews/a_small_thumb.jpg");
    EXPECT_EQ(derivativeCacheFile(base, "a", "Thumb_1"), "/base/.cache/previews/a_Thumb_1.jpg");
    EXPECT_EQ(derivativeTag("ba7816bf8f01", "thumb_400"), "\"ba7816bf8f01_thumb_400\"");
}

TEST(DerivedImageNameTest, RefusesNamesThatLeaveTheFolderOrCutShort) {
    for (const std::string name : {"frame1.jpg", "a b.png", "x.y.jpg", ".hidden.jpg"}) {
        EXPECT_TRUE(isValidDerivedImageName(name)) << name;
    }
    // The explicit length of 6 keeps the text after the null byte, where a plain C string would
    // end at x.
    for (const auto& name :
         {std::string("../x.jpg"), std::string("a/b.jpg"), std::string(""), std::string("."), std::string(".."),
          std::string("a..b"), std::string("x\0.jpg", 6), std::string("a\nb.jpg"), std::string("a\x7f.jpg")}) {
        EXPECT_FALSE(isValidDerivedImageName(name)) << name;
    }
}

}  // namespace
}  // namespace mevo
