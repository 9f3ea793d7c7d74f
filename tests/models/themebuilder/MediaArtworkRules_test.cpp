/*
 * Checks the rules behind the media and artwork settings: which file names can be dropped, how
 * slots are titled, and how image fit and carousel timings are shown, typed and stored. The common
 * pattern is that a default is stored as an absent field, and the shown value is worked out on
 * reading. Timings go through a stepper description that ties a Theme field to its text format,
 * range and default.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/MediaArtworkRules.h"

namespace mevo::themebuilder {
namespace media_artwork_rules_test {

TEST(MediaArtworkRulesTest, OnlyPngAndJpegNamesAreDroppableInAnyCase) {
    // Only the last extension counts, so g.png.exe is refused. Something must stand before the
    // dot, which rules out .png, and the name is not trimmed, so a trailing space makes the
    // extension unknown.
    const std::pair<const char*, bool> cases[] = {
        {"b.png", true},         {"C.JPG", true},   {"d.JpEg", true},   {"/tmp/x/e.jpeg", true},
        {"a.pdf", false},        {"f.gif", false},  {"png", false},     {".png", false},
        {"g.png.exe", false},    {"h", false},      {"i.png ", false},  {"", false},
    };
    for (const auto& [name, droppable] : cases) EXPECT_EQ(isDroppableImageName(name), droppable) << name;
}

TEST(MediaArtworkRulesTest, SlotTitlesNameTheChooser) {
    EXPECT_EQ(slotChooserTitle(ThemeImageSlot::splash), "Choose Splash background");
    EXPECT_EQ(slotTitle(ThemeImageSlot::logo), "Header logo");
    EXPECT_EQ(slotTitle(ThemeImageSlot::watermark), "Photo watermark");
    EXPECT_EQ(slotTitle(ThemeImageSlot::nudge), "Checkout nudge image");
}

TEST(MediaArtworkRulesTest, ContainIsStoredAbsentAndAnUnknownFitIsShownAsStored) {
    Theme theme;
    EXPECT_EQ(shownImageFit(theme), "contain");
    writeImageFit(theme, "cover");
    EXPECT_EQ(theme.screenImageFit, "cover");
    // Starts from a stored cover, so that going back to the default has to remove the field.
    writeImageFit(theme, "contain");
    EXPECT_FALSE(theme.screenImageFit.has_value());
    theme.screenImageFit = "stretch";
    EXPECT_EQ(shownImageFit(theme), "stretch");
}

TEST(MediaArtworkRulesTest, TimingTextsAndTheirDefaults) {
    struct Case {
        TimingStepper stepper;
        int value;
        const char* text;
        int readBack;  // what the text reads back as: the fade to the tenth of a second
    };
    // The fade is held in milliseconds but shown in seconds with one decimal, so 1260 becomes 1.3s
    // and reads back as 1300. The other two steppers count whole seconds and lose nothing.
    const Case cases[] = {
        {kCarouselIdleStepper, 30, "30s idle", 30},  {kCarouselIdleStepper, 300, "300s idle", 300},
        {kCarouselIntervalStepper, 5, "5s", 5},      {kCarouselFadeStepper, 900, "0.9s", 900},
        {kCarouselFadeStepper, 200, "0.2s", 200},    {kCarouselFadeStepper, 4000, "4.0s", 4000},
        {kCarouselFadeStepper, 1260, "1.3s", 1300},
    };
    for (const auto& [stepper, value, text, readBack] : cases) {
        EXPECT_EQ(timingText(stepper, value), text);
        // Feeds the shown text back in, so the parser has to accept the units that the formatter
        // adds, including the word idle.
        EXPECT_EQ(timingValue(stepper, text), readBack) << text;
    }
    const Theme empty;
    EXPECT_EQ(shownTimingValue(empty, kCarouselIdleStepper), 30);
    EXPECT_EQ(shownTimingValue(empty, kCarouselIntervalStepper), 5);
    EXPECT_EQ(shownTimingValue(empty, kCarouselFadeStepper), 900);
}

TEST(MediaArtworkRulesTest, TypedTimingValues) {
    // Surrounding spaces and a trailing s are optional in typed text. The fade is typed in seconds
    // and returned in milliseconds, so 1.5 gives 1500.
    EXPECT_EQ(timingValue(kCarouselIdleStepper, " 35 "), 35);
    EXPECT_EQ(timingValue(kCarouselIdleStepper, "35s"), 35);
    EXPECT_EQ(timingValue(kCarouselFadeStepper, "1.5"), 1500);
    EXPECT_EQ(timingValue(kCarouselFadeStepper, "2s"), 2000);
    // A comma is not a decimal point, and text after the number is refused rather than ignored.
    // The spellings nan and 1e40 can denote floating-point values, but neither has a usable
    // millisecond count, so they must be caught before a conversion to an integer.
    for (const char* typed : {"", "s", "abc", "1,5", "1.5x", "nan", "1e40"}) {
        EXPECT_FALSE(timingValue(kCarouselFadeStepper, typed).has_value()) << typed;
    }
}

TEST(MediaArtworkRulesTest, TheDefaultIsStoredAbsentAndAStoredValueOutsideTheRangeIsShownAtItsEnd) {
    Theme theme;
    writeTimingValue(theme, kCarouselIdleStepper, 35);
    EXPECT_EQ(theme.carouselIdleSeconds, 35);
    // Replaces the stored 35 with the default of 30, which must empty the field and not store 30.
    writeTimingValue(theme, kCarouselIdleStepper, 30);
    EXPECT_FALSE(theme.carouselIdleSeconds.has_value());
    writeTimingValue(theme, kCarouselFadeStepper, 900);
    EXPECT_FALSE(theme.carouselFadeMs.has_value());

    theme.carouselIdleSeconds = 2;
    EXPECT_EQ(shownTimingValue(theme, kCarouselIdleStepper), 5);
    // This value does not fit in 32 bits. It has to be clamped before it is narrowed, because its
    // low 32 bits are all zero and the result would not be the upper end of 4000.
    theme.carouselFadeMs = std::int64_t{1} << 40;
    EXPECT_EQ(shownTimingValue(theme, kCarouselFadeStepper), 4000);
    // Showing a clamped value leaves the theme as it was; the stored 2 stays until something is
    // written.
    EXPECT_EQ(theme.carouselIdleSeconds, 2);
}

TEST(MediaArtworkRulesTest, UploadProgress) { EXPECT_EQ(uploadProgressText(2, 3), "Uploading 2 of 3\u2026"); }

}  // namespace media_artwork_rules_test
}  // namespace mevo::themebuilder
