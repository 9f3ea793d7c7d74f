/*
 * Checks the geometry and stacking of the preview: a 16:9 frame is fitted into the space given,
 * fonts are scaled with it, and a screen's slot keys are gathered and split into two drawing
 * layers. Control runs from a catalogue screen through previewSlotKeys to layerSlots, which sorts
 * by the area of the rectangle that slotRect gives. Of the two order confirmation cards, one is
 * hidden according to the selection and the artwork.
 */
#include <gtest/gtest.h>

#include <set>

#include "models/themebuilder/PreviewSlotLayout.h"

namespace mevo {
namespace {

using Strings = std::vector<std::string>;

// Returns a reference into the catalogue, which must outlive the call. A misspelt key throws, so
// the test fails with the key's name in the message.
const ScreenArtworkCatalog::BuilderScreen& builderScreen(std::string_view key) {
    for (const auto& screen : ScreenArtworkCatalog::builderScreens())
        if (screen.key == key) return screen;
    throw std::runtime_error("no screen " + std::string(key));
}

TEST(PreviewSlotLayoutTest, FrameFitsSixteenByNineAndScalesFromTheWidth) {
    struct Case {
        double width, height, frameWidth, frameHeight, scale;
    };
    // Scale is the frame width over the 1920 design width, so 960 gives 0.5. In 1920 x 540 the
    // height is the limit: 540 x 16 / 9 = 960 wide. A zero or negative width gives an empty frame
    // with scale 0, not a negative size.
    const std::vector<Case> cases = {
        {960, 800, 960, 540, 0.5},
        {480, 800, 480, 270, 0.25},
        {1920, 540, 960, 540, 0.5},  // height bound: still 16:9, never cropped
        {1920, 1080, 1920, 1080, 1.0},
        {0, 500, 0, 0, 0},
        {-10, 500, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto frame = fitPreviewFrame(c.width, c.height);
        EXPECT_DOUBLE_EQ(frame.width, c.frameWidth) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(frame.height, c.frameHeight) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(frame.scale, c.scale) << c.width << "x" << c.height;
    }
}

TEST(PreviewSlotLayoutTest, ScaledFontSizeKeepsItsMinimum) {
    EXPECT_DOUBLE_EQ(scaledFontSize(35.2, 0.5, 9), 17.6);
    EXPECT_DOUBLE_EQ(scaledFontSize(35.2, 0.25, 9), 9);
    EXPECT_DOUBLE_EQ(scaledFontSize(16, 0.25, 7), 7);
    EXPECT_DOUBLE_EQ(scaledFontSize(90, 0.25, 10), 22.5);
    EXPECT_DOUBLE_EQ(scaledFontSize(80, 0.25), 20);
}

TEST(PreviewSlotLayoutTest, NavKeysLeadOnlyOnScreensWithTheNavigationBar) {
    EXPECT_EQ(previewSlotKeys(builderScreen("home")), (Strings{"home.background", "home.enterCodeButton"}));
    EXPECT_EQ(previewSlotKeys(builderScreen("digitalDownload")),
              (Strings{"nav.background", "nav.logo", "nav.storeLabel", "nav.menuButton",
                       "digitalDownload.background", "digitalDownload.nextButton"}));
    // The common screen lists the nav keys itself: they appear once.
    EXPECT_EQ(previewSlotKeys(builderScreen("common")).size(), 6u);
}

// Within a layer, bigger slots come first, so that smaller ones drawn later stay visible and can
// be reached on top of them.
TEST(PreviewSlotLayoutTest, OrderConfirmationLayersLargestFirstInAStableOrder) {
    const auto layers = layerSlots(previewSlotKeys(builderScreen("orderConfirmation")));
    EXPECT_EQ(layers.large, (Strings{"orderConfirmation.background", "orderConfirmation.digitalDownload",
                                     "orderConfirmation.noDigitalDownload"}));
    EXPECT_EQ(layers.rest, (Strings{"nav.background", "orderConfirmation.startNewOrderButton", "nav.storeLabel",
                                    "nav.menuButton", "nav.logo"}));
}

TEST(PreviewSlotLayoutTest, TheThresholdIsInclusiveAndUnplacedKeysSortLastAmongTheRest) {
    // Two 1920 x 440 bands (844,800) are large; an unknown key has area 0 and is never large.
    const auto layers = layerSlots({"unknown.key", "initialEmail.finishButton", "initialEmail.topBackground",
                                    "initialEmail.bottomBackground"});
    // The two bands have equal areas and keep the order in which they were passed. The unknown key
    // was passed first but ends up last, because its area counts as 0.
    EXPECT_EQ(layers.large, (Strings{"initialEmail.topBackground", "initialEmail.bottomBackground"}));
    EXPECT_EQ(layers.rest, (Strings{"initialEmail.finishButton", "unknown.key"}));
    EXPECT_FALSE(slotRect("unknown.key"));
    EXPECT_EQ(slotRect("home.enterCodeButton"), (DesignRect{684, 760, 551, 100}));
    // 691,200 is a third of the 1920 x 1080 design area (2,073,600).
    EXPECT_GE(slotRect("orderConfirmation.digitalDownload")->area(), 691'200);
}

// A selected card wins over artwork, then a card that alone has artwork wins, and otherwise the
// digital card is shown. Selecting some other element, such as the logo, has no say in it.
TEST(PreviewSlotLayoutTest, ConfirmationPairShowsExactlyOneCard) {
    const std::string digital(kDigitalDownloadCard);
    const std::string plain(kNoDigitalDownloadCard);
    struct Case {
        const char* name;
        std::optional<std::string> selected;
        // The transparent comparator lets contains take the string_view that the lambda receives;
        // with the default one the call would not compile.
        std::set<std::string, std::less<>> artwork;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"nothing selected, no artwork", std::nullopt, {}, digital},
        {"the plain card selected", plain, {}, plain},
        {"the plain card selected over artwork on the other", plain, {digital}, plain},
        {"artwork only on the plain card", std::nullopt, {plain}, plain},
        {"artwork on both, digital selected", digital, {digital, plain}, digital},
        {"artwork on both, nothing selected", std::nullopt, {digital, plain}, digital},
        {"another element selected", std::string("nav.logo"), {plain}, plain},
    };
    for (const auto& c : cases) {
        const auto hasArtwork = [&](std::string_view key) { return c.artwork.contains(key); };
        // Both cards are asked in each case, which proves that one is hidden and the other shown,
        // never both or neither.
        EXPECT_EQ(confirmationCardHidden(digital, c.selected, hasArtwork), c.shown != digital) << c.name;
        EXPECT_EQ(confirmationCardHidden(plain, c.selected, hasArtwork), c.shown != plain) << c.name;
    }
    // Keys outside the pair are never hidden by this rule, even when a card is selected and
    // artwork exists for everything.
    EXPECT_FALSE(confirmationCardHidden("orderConfirmation.background", digital, [](std::string_view) { return true; }));
}

}  // namespace
}  // namespace mevo
