/*
 * Pins the rules that decide what the element inspector shows for a slot: its size badge, colour
 * row, hide option and standard look, along with artwork texts, size warnings and heading
 * defaults. Slots are identified by strings such as "edit.header", and an unknown one yields
 * absent values instead of an error. The rules are plain functions of a slot, language, asset or
 * theme, so each test builds its input and compares the result directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "models/themebuilder/ElementInspectorRules.h"

namespace mevo::themebuilder {
namespace element_inspector_rules_test {

TEST(ElementInspectorRules, SectionsByElement) {
    struct Case {
        std::string slot;
        std::optional<std::string> badge;
        std::optional<std::string> colorLabel;
        bool hideable;
        std::optional<StandardLookKind> look;
    };
    const std::vector<Case> cases = {
        {"home.background", "1920 \u00D7 1080 px", "Background color", false, std::nullopt},
        {"nav.background", sizeBadge("nav.background"), "Nav bar color", false, std::nullopt},
        {"home.enterCodeButton", "551 \u00D7 100 px", std::nullopt, true, std::nullopt},
        {"selectPackage.clearCartButton", sizeBadge("selectPackage.clearCartButton"), std::nullopt, true,
         StandardLookKind::secondaryButton},
        {"edit.header", sizeBadge("edit.header"), std::nullopt, false, StandardLookKind::heading},
        {"digitalDownload.nextButton", sizeBadge("digitalDownload.nextButton"), std::nullopt, false,
         StandardLookKind::mainButton},
        {"mystery.element", std::nullopt, std::nullopt, false, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.slot);
        EXPECT_EQ(sizeBadge(test.slot), test.badge);
        const auto kind = colorRowKind(test.slot);
        // Reduces the row to its label so that a slot without a colour row compares equal to
        // nullopt.
        EXPECT_EQ(kind ? std::optional(kind->label) : std::nullopt, test.colorLabel);
        EXPECT_EQ(isHideable(test.slot), test.hideable);
        EXPECT_EQ(standardLookKind(test.slot), test.look);
    }
    // field is a pointer to a Theme member, so this checks which of the theme's colours the row
    // edits, not just how it is labelled.
    EXPECT_EQ(colorRowKind("nav.background")->field, &Theme::primary);
    EXPECT_TRUE(colorRowKind("nav.background")->fallsBackToBlue);
    EXPECT_EQ(colorRowKind("overlay.wait")->field, &Theme::background);
}

// Only size and language vary; the slot inside the asset is fixed, and the tests pass the slot to
// check separately.
MediaAsset sized(std::optional<std::int64_t> width, std::optional<std::int64_t> height,
                 std::optional<std::string> language = std::nullopt) {
    return MediaAsset{"id", "a.png", "home.enterCodeButton", std::move(language), "Set", width, height, {}};
}

TEST(ElementInspectorRules, SizeCheckWithoutTolerance) {
    EXPECT_EQ(sizeMismatchMessage(sized(1000, 500), "home.enterCodeButton"),
              "This image is 1000 \u00D7 500; the element displays at 551 \u00D7 100. It will be stretched to fit.");
    // 552 against 551 is one pixel off and already gives a message, so there is no margin. A
    // missing dimension or a slot without a known size gives none, as there is nothing to compare.
    EXPECT_EQ(sizeMismatchMessage(sized(552, 100), "home.enterCodeButton").has_value(), true);
    EXPECT_EQ(sizeMismatchMessage(sized(551, 100), "home.enterCodeButton"), std::nullopt);
    EXPECT_EQ(sizeMismatchMessage(sized(std::nullopt, 100), "home.enterCodeButton"), std::nullopt);
    EXPECT_EQ(sizeMismatchMessage(sized(1000, 500), "mystery.element"), std::nullopt);
}

TEST(ElementInspectorRules, LanguageTextsAndOfferedAssets) {
    EXPECT_EQ(currentArtworkTitle(LanguageChoice::standard), "Current artwork");
    EXPECT_EQ(currentArtworkTitle(LanguageChoice::spanish), "Current Spanish artwork");
    EXPECT_EQ(noArtworkLine(LanguageChoice::spanish),
              "No Spanish version. The default artwork shows for every language.");
    EXPECT_EQ(removeArtworkLabel(LanguageChoice::standard), "Use standard look");
    EXPECT_EQ(removeArtworkLabel(LanguageChoice::french), "Remove French version");
    EXPECT_EQ(removeArtworkToolTip(LanguageChoice::french), "Removes just this language's version");

    // Each width doubles as an identifier: 1 has no language, 2 and 4 are Spanish, and 3 is
    // French.
    const std::vector<MediaAsset> assets = {sized(1, 1), sized(2, 2, "es"), sized(3, 3, "fr"), sized(4, 4, "es")};
    const auto widths = [](const std::vector<MediaAsset>& offered) {
        std::vector<std::int64_t> found;
        for (const auto& asset : offered) found.push_back(*asset.pixelWidth);
        return found;
    };
    // The standard choice offers only assets without a language, not the whole list. The Spanish
    // result also shows that the original order is kept.
    EXPECT_EQ(widths(assetsInLanguage(assets, LanguageChoice::standard)), std::vector<std::int64_t>{1});
    EXPECT_EQ(widths(assetsInLanguage(assets, LanguageChoice::spanish)), (std::vector<std::int64_t>{2, 4}));
}

TEST(ElementInspectorRules, HeadingDefaults) {
    struct Case {
        const char* what;
        std::string slot;
        std::function<void(Theme&)> setUp;
        RgbColor color;
        double size;
    };
    const RgbColor white{1, 1, 1};
    const RgbColor red{1, 0, 0};
    const RgbColor blue{0, 0, 1};
    const std::vector<Case> cases = {
        {"on background", "edit.header", [](Theme&) {}, red, 24},
        {"unreadable", "edit.header", [](Theme& t) { t.textOnBackground = "nope"; }, white, 24},
        {"edit heading colour and size", "edit.header",
         [](Theme& t) {
             t.textColors = Theme::StringMap{{"edit.heading", "#0000FF"}};
             t.editHeadingSize = 31;
         },
         blue, 31},
        {"edit heading entry unreadable", "edit.header",
         [](Theme& t) { t.textColors = Theme::StringMap{{"edit.heading", "bad"}}; }, white, 24},
        {"another screen's entry", "edit.header",
         [](Theme& t) { t.textColors = Theme::StringMap{{"selectPackage.heading", "#0000FF"}}; }, red, 24},
        {"other headings ignore the edit screen", "orderSummary.header",
         [](Theme& t) {
             t.textColors = Theme::StringMap{{"edit.heading", "#0000FF"}};
             t.editHeadingSize = 31;
         },
         red, 24},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Theme theme;
        // Set before setUp runs, so a case can overwrite it, as the unreadable one does.
        theme.textOnBackground = "#FF0000";
        test.setUp(theme);
        EXPECT_EQ(headingDefaultColor(theme, test.slot), test.color);
        EXPECT_DOUBLE_EQ(headingDefaultSize(theme, test.slot), test.size);
    }
}

}  // namespace element_inspector_rules_test
}  // namespace mevo::themebuilder
