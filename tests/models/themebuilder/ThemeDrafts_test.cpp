/*
 * Checks how a theme draft is prepared: the starting values, the conversion of exclusion groups
 * into per-package exclusions, and the clean-up done before saving. The conversion returns a new
 * theme, while the clean-up edits the theme it is given. Both leave a field unset when nothing
 * remains in it, and the tests tell an unset field from an empty one.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/ThemeDrafts.h"

namespace mevo::themebuilder {
namespace {

using ListMap = Theme::ListMap;
using Groups = std::vector<Theme::Strings>;

// Builds a template pair from just the parts a case cares about; omitted arguments stay unset,
// which differs from a false toggle or an empty option list.
ThemeTemplatePair pair(std::string withLogo, std::optional<bool> showToggle = std::nullopt,
                       std::optional<Theme::Strings> options = std::nullopt) {
    ThemeTemplatePair made;
    made.withLogo = std::move(withLogo);
    made.showToggle = showToggle;
    made.optionTemplates = std::move(options);
    return made;
}

TEST(ThemeDraftsTest, TheDefaultThemeHoldsExactlyTheEightRequiredValues) {
    // Whole-object equality also fails on an extra key, so optional fields that are unset must not
    // appear in the JSON.
    EXPECT_EQ(defaultTheme().toJson(), (nlohmann::json{{"primary", "#1B5E20"},
                                                       {"secondary", "#C0392B"},
                                                       {"accent", "#FFC107"},
                                                       {"background", "#0D2818"},
                                                       {"textOnPrimary", "#FFFFFF"},
                                                       {"textOnBackground", "#F5F5F5"},
                                                       {"welcomeTitle", "Welcome"},
                                                       {"welcomeSubtitle", "Tap anywhere to start"}}));
}

TEST(ThemeDraftsTest, GroupsBecomeEachMembersExclusions) {
    Theme theme = defaultTheme();
    // A is in two groups, so it collects B and C from the first and D from the third. Its repeat
    // in {"A", "D", "A"} adds neither A itself nor a second D. E has no partners but still gets a
    // key with an empty list.
    theme.exclusionGroups = Groups{{"A", "B", "C"}, {}, {"A", "D", "A"}, {"E"}};
    const Theme converted = withGroupsAsExclusions(theme);
    EXPECT_EQ(converted.packageExclusions,
              (ListMap{{"A", {"B", "C", "D"}}, {"B", {"A", "C"}}, {"C", {"A", "B"}}, {"D", {"A"}}, {"E", {}}}));
    EXPECT_FALSE(converted.exclusionGroups);
}

TEST(ThemeDraftsTest, GroupsAreLeftAloneBesideExclusionsOrWhenNoneHoldsAMember) {
    Theme both = defaultTheme();
    both.exclusionGroups = Groups{{"A", "B"}};
    // Existing exclusions win: the groups are neither merged in nor cleared.
    both.packageExclusions = ListMap{{"C", {"D"}}};
    EXPECT_EQ(withGroupsAsExclusions(both), both);

    Theme noGroups = defaultTheme();
    noGroups.exclusionGroups = Groups{};
    EXPECT_EQ(withGroupsAsExclusions(noGroups), noGroups);

    Theme emptyGroups = defaultTheme();
    // Unlike the empty outer list above, a list of memberless groups is cleared, and no empty
    // exclusions map takes its place.
    emptyGroups.exclusionGroups = Groups{{}, {}};
    const Theme converted = withGroupsAsExclusions(emptyGroups);
    EXPECT_FALSE(converted.packageExclusions);
    EXPECT_FALSE(converted.exclusionGroups);
}

TEST(ThemeDraftsTest, SavingDropsEmptyExclusions) {
    Theme theme = defaultTheme();
    theme.packageExclusions = ListMap{{"A", {}}, {"B", {"C"}}};
    normaliseForSave(theme);
    EXPECT_EQ(theme.packageExclusions, (ListMap{{"B", {"C"}}}));

    // Once the last entry is dropped the whole map is unset, which keeps the key out of the JSON.
    theme.packageExclusions = ListMap{{"A", {}}};
    normaliseForSave(theme);
    EXPECT_FALSE(theme.packageExclusions);
    EXPECT_EQ(theme.toJson().count("packageExclusions"), 0u);
}

TEST(ThemeDraftsTest, SavingKeepsCompletePairsAndDerivesTemplateSwitching) {
    ThemeTemplatePair detailed = pair("");
    // One default-constructed detail is enough for the pair to be kept, although its logo is empty
    // and it has no option templates.
    detailed.optionDetails = std::vector<ThemeTemplateOption>{ThemeTemplateOption{}};
    // A pair is kept if it has a logo, a non-empty option list or details. Switching becomes true
    // when a kept pair has a logo, no options and a toggle that is not off; otherwise the flag is
    // unset, whatever it was before. In the last case the logoless pair goes, A.xml is off, and
    // B.xml with its unset toggle turns switching on.
    const struct {
        const char* what;
        std::vector<ThemeTemplatePair> pairs;
        std::optional<bool> before;
        std::optional<std::vector<ThemeTemplatePair>> kept;
        std::optional<bool> switching;
    } cases[] = {
        {"empty logo, no options", {pair("")}, true, std::nullopt, std::nullopt},
        {"logo, toggle unset", {pair("L.xml")}, std::nullopt, std::vector{pair("L.xml")}, true},
        {"logo, toggle on", {pair("L.xml", true)}, std::nullopt, std::vector{pair("L.xml", true)}, true},
        {"logo, toggle off", {pair("L.xml", false)}, false, std::vector{pair("L.xml", false)}, std::nullopt},
        {"logo with options", {pair("L.xml", true, Theme::Strings{"o.xml"})}, true,
         std::vector{pair("L.xml", true, Theme::Strings{"o.xml"})}, std::nullopt},
        {"options only", {pair("", std::nullopt, Theme::Strings{"o.xml"})}, std::nullopt,
         std::vector{pair("", std::nullopt, Theme::Strings{"o.xml"})}, std::nullopt},
        {"details only, empty option list beside", {detailed, pair("", std::nullopt, Theme::Strings{})}, std::nullopt,
         std::vector{detailed}, std::nullopt},
        {"one switching pair among others", {pair("", true), pair("A.xml", false), pair("B.xml")}, std::nullopt,
         std::vector{pair("A.xml", false), pair("B.xml")}, true},
    };
    for (const auto& testCase : cases) {
        Theme theme = defaultTheme();
        theme.templatePairs = testCase.pairs;
        theme.templateSwitchingEnabled = testCase.before;
        normaliseForSave(theme);
        EXPECT_EQ(theme.templatePairs, testCase.kept) << testCase.what;
        EXPECT_EQ(theme.templateSwitchingEnabled, testCase.switching) << testCase.what;
    }
}

}  // namespace
}  // namespace mevo::themebuilder
