/*
 * Checks the rules that turn an element key, a language or a Theme into what a preview shows:
 * label text, look, accent fill, heading size, colours and sample texts. The functions under test
 * are called directly with no shared state, so the tests can run in any order. Most tests are
 * tables of cases in which a value comes from the most specific source first and falls back step
 * by step to a fixed default. An empty optional means that there is nothing to draw or no colour
 * to apply, which is not the same as an empty string.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/MockElementRules.h"
#include "models/themebuilder/StandardLookRules.h"

namespace mevo {
namespace {

// Takes channels as 0 to 255 and stores them as 0 to 1, so 255 becomes 1.0 and 0x10 becomes
// 16/255.
RgbColor lookRgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Spanish and French have their own wording here. German, an empty language and no language at all
// give the English label, so a new language shows English until it gets an entry.
TEST(PreviewLookRulesTest, ButtonLabelsFollowTheLanguage) {
    struct Case {
        std::optional<std::string> language;
        const char* label;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "ENTER YOUR CODE"}, {"es", "INGRESA TU CÓDIGO"}, {"fr", "ENTREZ VOTRE CODE"},
        {"de", "ENTER YOUR CODE"},         {"", "ENTER YOUR CODE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buttonLabel("home.enterCodeButton", c.language), c.label) << c.language.value_or("none");
    // A key without wording of its own gets the word BUTTON, even in Spanish, while a heading
    // without wording is left empty.
    EXPECT_EQ(buttonLabel("nav.storeLabel", "es"), "BUTTON");
    EXPECT_EQ(headingText("nav.storeLabel", std::nullopt), "");
    EXPECT_EQ(headingText("edit.header", "fr"), "MODIFIEZ VOTRE PHOTO");
}

// The accent fill is a separate question from the look: nav.storeLabel and the clear cart button
// are drawn as buttons but carry no accent. A key that is not in the catalogue is treated as a
// plain button rather than as an error.
TEST(PreviewLookRulesTest, LooksAndFillsByElement) {
    struct Case {
        const char* key;
        StandardLook look;
        bool accent;
    };
    const std::vector<Case> cases = {
        {"home.background", StandardLook::welcome, false},
        {"codeEntry.background", StandardLook::backgroundFill, false},
        {"edit.header", StandardLook::trailingHeading, false},
        {"orderSummary.header", StandardLook::heading, false},
        {"orderConfirmation.noDigitalDownload", StandardLook::confirmationCard, false},
        {"overlay.waitAdmin", StandardLook::attendantOverlay, false},
        {"nav.storeLabel", StandardLook::button, false},
        {"selectPackage.clearCartButton", StandardLook::button, false},
        {"home.enterCodeButton", StandardLook::button, true},
        {"selectPackage.nextButton", StandardLook::button, true},
        {"edit.nextButton", StandardLook::button, true},
        {"orderSummary.confirmButton", StandardLook::button, true},
        {"orderConfirmation.startNewOrderButton", StandardLook::button, true},
        {"initialEmail.finishButton", StandardLook::button, true},
        {"videoEmail.finishButton", StandardLook::button, true},
        {"digitalDownload.nextButton", StandardLook::button, true},
        {"codeEntry.submitButton", StandardLook::button, true},
        {"not.inTheCatalogue", StandardLook::button, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(standardLookFor(c.key), c.look) << c.key;
        EXPECT_EQ(isAccentButton(c.key), c.accent) << c.key;
    }
}

// A header element and its text colour use different keys, so "edit.header" has to become
// "edit.heading" before the colour is looked up in textColors.
TEST(PreviewLookRulesTest, HeadingTextKeysAndTheTextColourRule) {
    EXPECT_EQ(headingTextKey("selectPackage.header"), "selectPackage.heading");
    EXPECT_EQ(headingTextKey("orderSummary.header"), "orderSummary.heading");
    EXPECT_EQ(headingTextKey("edit.header"), "edit.heading");

    Theme theme;
    EXPECT_FALSE(themeTextColor(theme, "home.welcome"));
    // Three ways to end without a colour are covered: no map (above), a value that does not parse,
    // and a map that lacks the key. The valid entry "#102030" reads as hex pairs, 16, 32 and 48
    // out of 255.
    theme.textColors = Theme::StringMap{{"home.welcome", "not a colour"}, {"nav.title", "#102030"}};
    EXPECT_FALSE(themeTextColor(theme, "home.welcome"));
    EXPECT_FALSE(themeTextColor(theme, "edit.heading"));
    EXPECT_EQ(themeTextColor(theme, "nav.title"), lookRgb(0x10, 0x20, 0x30));
}

// An unset title gives the default question, but a title set to the empty string gives no title at
// all. Upper-casing must handle letters that grow: "straße" becomes "STRASSE", one letter longer,
// so it can't be done byte by byte in place.
TEST(PreviewLookRulesTest, EmailBandTitle) {
    Theme theme;
    EXPECT_EQ(emailBandTitle(theme), "WHERE SHOULD WE SEND YOUR PHOTOS?");
    theme.emailCaptureTitle = "Stay in touch, straße";
    EXPECT_EQ(emailBandTitle(theme), "STAY IN TOUCH, STRASSE");
    theme.emailCaptureTitle = "";
    EXPECT_EQ(emailBandTitle(theme), std::nullopt);
}

// The order is screen title, then artwork, then the store label. Unset and empty labels both give
// the default wording, but spaces are kept as typed, so the text must not be trimmed before the
// emptiness check. With artwork and no title the result is a default TopBarLabel, so no text is
// drawn over the picture.
TEST(PreviewLookRulesTest, TopBarLabelTable) {
    struct Case {
        const char* name;
        std::optional<std::string> storeLabel;
        std::optional<std::string> title;
        bool artwork;
        TopBarLabel expected;
    };
    const std::vector<Case> cases = {
        {"unset", std::nullopt, std::nullopt, false, {TopBarLabelKind::storeLabel, "SELF-SERVE TOUCHSCREEN"}},
        {"empty", "", std::nullopt, false, {TopBarLabelKind::storeLabel, "SELF-SERVE TOUCHSCREEN"}},
        {"spaces count as set", "   ", std::nullopt, false, {TopBarLabelKind::storeLabel, "   "}},
        {"own label", "Pier 39", std::nullopt, false, {TopBarLabelKind::storeLabel, "Pier 39"}},
        {"artwork draws itself", "Pier 39", std::nullopt, true, {}},
        {"a screen title wins over artwork", std::nullopt, "Gallery", true, {TopBarLabelKind::title, "Gallery"}},
    };
    for (const auto& c : cases) {
        Theme theme;
        theme.navStoreLabel = c.storeLabel;
        EXPECT_EQ(topBarLabel(theme, c.title, c.artwork), c.expected) << c.name;
    }
}

// Size and colour fall back separately. Size goes from the slot style to the theme's heading size
// to 24; colour goes from the slot style to the textColors entry to none. In the first case 40
// beats 30 and red beats green.
TEST(PreviewLookRulesTest, EditHeadingSizeAndColour) {
    struct Case {
        const char* name;
        std::optional<ThemeSlotStyle> style;
        std::optional<double> themeSize;
        std::optional<std::string> textColor;
        double size;
        std::optional<RgbColor> color;
    };
    ThemeSlotStyle sized;
    sized.textSize = 40;
    sized.textColor = "#FF0000";
    // A style colour that does not parse counts as missing, so the green entry is used. With
    // "#00FF0", one digit short, the entry fails as well and no colour is left.
    ThemeSlotStyle unparseable;
    unparseable.textColor = "crimson";
    const std::vector<Case> cases = {
        {"style size over theme size", sized, 30.0, "#00FF00", 40, lookRgb(255, 0, 0)},
        {"style without size", ThemeSlotStyle{}, 30.0, std::nullopt, 30, std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt, 24, std::nullopt},
        {"unparseable style colour falls to the entry", unparseable, std::nullopt, "#00FF00", 24, lookRgb(0, 255, 0)},
        {"unparseable everywhere", unparseable, std::nullopt, "#00FF0", 24, std::nullopt},
    };
    for (const auto& c : cases) {
        Theme theme;
        // The style is stored under "edit.header" but the colour entry under "edit.heading".
        // Mixing up the two keys would make the fallback find nothing.
        if (c.style) theme.slotStyles = std::map<std::string, ThemeSlotStyle>{{"edit.header", *c.style}};
        theme.editHeadingSize = c.themeSize;
        if (c.textColor) theme.textColors = Theme::StringMap{{"edit.heading", *c.textColor}};
        const auto style = editHeadingStyle(theme);
        EXPECT_DOUBLE_EQ(style.designSize, c.size) << c.name;
        EXPECT_EQ(style.color, c.color) << c.name;
    }
}

TEST(PreviewLookRulesTest, SampleTextsAndKeyboards) {
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(sampleOrderLines().size(), 3u);
    EXPECT_EQ(sampleOrderLines()[1].name, "Digital Bundle");
    EXPECT_EQ(sampleOrderLines()[2].price, "$4.95");
    EXPECT_EQ(kSampleOrderTotal.price, "$49.85");
    EXPECT_EQ(confirmationMessage("orderConfirmation.digitalDownload"), "Your digital download is on its way.");
    EXPECT_EQ(confirmationMessage("orderConfirmation.noDigitalDownload"),
              "Please see an exhibitor\nto pick up your prints.");
    EXPECT_EQ(keypadRows(), (std::vector<int>{10, 9, 8}));
    // Differs from the keypad by one more row of 10 at the top and a row of 4 at the bottom.
    EXPECT_EQ(onScreenKeyboardRows(), (std::vector<int>{10, 10, 9, 8, 4}));
}

}  // namespace
}  // namespace mevo
