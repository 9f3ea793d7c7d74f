/*
 * Covers what is selected in the theme builder and the string keys that tell when its canvas and
 * inspector have to load again. A selection holds a screen, at most one of an element slot or a
 * settings section, and an inspector language that goes back to standard when the screen or
 * element changes. Its methods report whether anything changed, so the tests check the return
 * value along with the state. The load keys are compared as plain text: equal inputs must give
 * equal keys, and a change to any relevant input must give a different one.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/BuilderLoadKeys.h"
#include "models/themebuilder/BuilderSelection.h"
#include "models/themebuilder/ScreenTabs.h"

namespace mevo::themebuilder {
namespace builder_selection_test {

TEST(BuilderSelection, AnotherScreenClearsTheSelectionAndTheLanguage) {
    BuilderSelection selection("common");
    selection.clickRow("nav.logo");
    selection.setInspectorLanguage(LanguageChoice::french);
    // Choosing the current screen again is no change: it returns false and keeps the slot. Only a
    // different screen clears everything.
    EXPECT_FALSE(selection.selectScreen("common"));
    EXPECT_EQ(selection.slot(), "nav.logo");
    EXPECT_TRUE(selection.selectScreen("home"));
    EXPECT_EQ(selection.slot(), std::nullopt);
    EXPECT_EQ(selection.section(), std::nullopt);
    EXPECT_EQ(selection.inspectorLanguage(), LanguageChoice::standard);
}

TEST(BuilderSelection, RowsAndElementsSelectOneThingAtATime) {
    BuilderSelection selection("common");
    // The "section:" prefix decides what a row selects. "section:topbar" sets the section to
    // topbar, while a key without the prefix, such as nav.logo, sets the slot.
    selection.clickRow("section:topbar");
    EXPECT_EQ(selection.section(), "topbar");
    EXPECT_TRUE(selection.isRowSelected("section:topbar"));

    // An element picked on the preview replaces the settings item.
    selection.setInspectorLanguage(LanguageChoice::spanish);
    EXPECT_TRUE(selection.selectSlot("nav.logo"));
    EXPECT_EQ(selection.section(), std::nullopt);
    EXPECT_EQ(selection.inspectorLanguage(), LanguageChoice::standard);
    EXPECT_FALSE(selection.isRowSelected("section:topbar"));
    EXPECT_TRUE(selection.isRowSelected("nav.logo"));

    // Clearing the element resets the language and leaves a settings item alone.
    selection.clickRow("section:bodyDefaults");
    EXPECT_EQ(selection.slot(), std::nullopt);
    selection.setInspectorLanguage(LanguageChoice::french);
    // No element is selected at this point, so clearing it changes nothing: the call returns
    // false, and both French and the section stay.
    EXPECT_FALSE(selection.selectSlot(std::nullopt));
    EXPECT_EQ(selection.inspectorLanguage(), LanguageChoice::french);
    EXPECT_EQ(selection.section(), "bodyDefaults");
    EXPECT_FALSE(selection.clickRow("section:bodyDefaults"));
}

TEST(BuilderSelection, ARequestIsTakenAsIs) {
    BuilderSelection selection("common");
    selection.clickRow("section:topbar");
    // Unlike selectScreen, a request for the screen already shown still returns true and drops the
    // selected section.
    EXPECT_TRUE(selection.takeRequest("common"));
    EXPECT_EQ(selection.section(), std::nullopt);
    EXPECT_TRUE(selection.takeRequest("lobby"));
    EXPECT_EQ(selection.screenKey(), "lobby");
}

// Raw values match by exact case, so "spanish" is not recognised. The standard choice has no
// language code, as it stands for the default artwork.
TEST(BuilderSelection, LanguageChoices) {
    EXPECT_EQ(rawValue(LanguageChoice::standard), "Default");
    EXPECT_EQ(languageChoiceFrom("Spanish"), LanguageChoice::spanish);
    EXPECT_EQ(languageChoiceFrom("spanish"), std::nullopt);
    EXPECT_EQ(languageCode(LanguageChoice::standard), std::nullopt);
    EXPECT_EQ(languageCode(LanguageChoice::french), "fr");
}

// The home screen lists only its own slots, while digitalDownload gets the nav slots placed before
// its own.
TEST(BuilderLoadKeys, CanvasSlotsPutTheTopBarFirstWhereItShows) {
    EXPECT_EQ(canvasSlots(selectedBuilderScreen("home")),
              (std::vector<std::string>{"home.background", "home.enterCodeButton"}));
    EXPECT_EQ(canvasSlots(selectedBuilderScreen("digitalDownload")),
              (std::vector<std::string>{"nav.background", "nav.logo", "nav.storeLabel", "nav.menuButton",
                                        "digitalDownload.background", "digitalDownload.nextButton"}));
}

TEST(BuilderLoadKeys, KeysChangeWithEveryInputAndOnlyThen) {
    Theme draft;
    // nav.logo is given first, but the map sorts its keys, so home.background leads the signature.
    // Each entry reads slot:default:es:fr, with an absent image leaving its place empty.
    draft.screenImages = std::map<std::string, ThemeScreenImage>{{"nav.logo", {"b.png", "es.png", std::nullopt}},
                                                                 {"home.background", {"a.png", std::nullopt, std::nullopt}}};
    EXPECT_EQ(screenImagesSignature(draft), "home.background:a.png::,nav.logo:b.png:es.png:");
    const auto base = canvasLoadKey("A", "home", draft, std::nullopt);
    EXPECT_EQ(canvasLoadKey("A", "home", draft, std::nullopt), base);
    Theme unrelated = draft;
    // A field that plays no part in the canvas must not alter the key, or editing it would cause
    // needless loading.
    unrelated.welcomeTitle = "Other";
    EXPECT_EQ(canvasLoadKey("A", "home", unrelated, std::nullopt), base);
    Theme french = draft;
    (*french.screenImages)["nav.logo"].fr = "fr.png";
    // Each key differs from base in exactly one argument, so an input left out of the key would
    // fail its own comparison.
    for (const auto& changed : {canvasLoadKey(std::nullopt, "home", draft, std::nullopt),
                                canvasLoadKey("A", "edit", draft, std::nullopt),
                                canvasLoadKey("A", "home", french, std::nullopt),
                                canvasLoadKey("A", "home", draft, std::string("es"))}) {
        EXPECT_NE(changed, base);
    }
    // The same method applied to the inspector key: slot, language and the trailing number are
    // varied one at a time.
    const auto inspector = inspectorLoadKey(base, std::nullopt, "Default", 0);
    EXPECT_NE(inspectorLoadKey(base, std::string("nav.logo"), "Default", 0), inspector);
    EXPECT_NE(inspectorLoadKey(base, std::nullopt, "French", 0), inspector);
    EXPECT_NE(inspectorLoadKey(base, std::nullopt, "Default", 1), inspector);
}

TEST(BuilderLoadKeys, FractionsRoundToTwoDecimalsHalvesAway) {
    // 0.125 is exact in binary, so this is a true tie: 12.5 hundredths go to 13, where rounding
    // halves to even would give 12. The negative case goes to -13, away from zero.
    EXPECT_DOUBLE_EQ(roundedToHundredths(0.125), 0.13);
    EXPECT_DOUBLE_EQ(roundedToHundredths(0.4251), 0.43);
    EXPECT_DOUBLE_EQ(roundedToHundredths(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(roundedToHundredths(0.5), 0.5);
}

}  // namespace builder_selection_test
}  // namespace mevo::themebuilder
