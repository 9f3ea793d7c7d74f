/*
 * Checks which packages and bundles the theme builder offers for selection and how they are
 * ordered, labelled and split in a list picker. packageChoices joins the catalog with the draft's
 * bundles, and orderedPackageChoices then applies the draft's display order to that list. Labels
 * and picker parts are worked out from a finished list of choices, with PLUs compared exactly,
 * including their case.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/PackageChoices.h"

namespace mevo::themebuilder {
namespace package_choices_test {

ThemePackageBundle bundle(std::string name, std::string plu) {
    ThemePackageBundle made;
    // Must come before the next line, which moves name away and would leave nothing dependable to
    // copy.
    made.id = name;
    made.name = std::move(name);
    made.plu = std::move(plu);
    return made;
}

std::vector<std::string> plus(const std::vector<PackageInfo>& choices) {
    std::vector<std::string> out;
    for (const auto& choice : choices) out.push_back(choice.pluCode);
    return out;
}

// The package called Blank has a single space as its PLU. That is not an empty code, so it stays
// on offer, while No code is left out.
const std::vector<PackageInfo> kCatalog{{"Alpha", "A"}, {"No code", ""}, {"Blank", " "}, {"Bravo", "B"}};

TEST(PackageChoicesTest, PackagesWithoutPluAreNeverOfferedAndBundlesFollowUnlessTheirPluIsTaken) {
    Theme draft;
    draft.bundles = std::vector{bundle("Family", "FAM1"), bundle("Clash", "A"), bundle("Loose", ""),
                                bundle("Twin", "FAM1"), bundle("", "E")};
    const auto choices = packageChoices(kCatalog, draft);
    // The catalog comes first. Clash is dropped because the catalog already uses A, and Loose
    // because it has no PLU. Twin stays although it repeats Family's FAM1, since bundles are
    // checked against the catalog and not against each other.
    EXPECT_EQ(plus(choices), (std::vector<std::string>{"A", " ", "B", "FAM1", "FAM1", "E"}));
    EXPECT_EQ(choices[3].name, "Family (bundle)");
    EXPECT_EQ(choices[5].name, " (bundle)");
    for (const auto& choice : choices) EXPECT_NE(choice.name, "No code");
}

TEST(PackageChoicesTest, TheDisplayOrderOrdersAndRestricts) {
    Theme draft;
    draft.bundles = std::vector{bundle("Family", "FAM1")};
    // An absent and an empty order both mean everything in its natural order. Any other order also
    // acts as a filter: X matches nothing and is skipped, a repeated A appears twice, and an order
    // without a single match gives an empty list instead of falling back to all choices.
    const std::vector<std::pair<std::optional<Theme::Strings>, std::vector<std::string>>> cases{
        {std::nullopt, {"A", " ", "B", "FAM1"}},
        {Theme::Strings{}, {"A", " ", "B", "FAM1"}},
        {Theme::Strings{"B", "X", "A"}, {"B", "A"}},
        {Theme::Strings{"FAM1", "A", "A"}, {"FAM1", "A", "A"}},
        {Theme::Strings{"x", "a"}, {}},
    };
    for (const auto& [order, expected] : cases) {
        draft.visiblePlus = order;
        EXPECT_EQ(plus(orderedPackageChoices(kCatalog, draft)), expected);
    }
}

TEST(PackageChoicesTest, LabelsNameTheChoiceOrFallBackToThePlu) {
    Theme draft;
    draft.bundles = std::vector{bundle("Family", "FAM1")};
    const auto choices = packageChoices(kCatalog, draft);
    // The first bracket is part of the bundle's name, and the second is added by the label.
    EXPECT_EQ(packageLabel(choices, "FAM1"), "Family (bundle) (FAM1)");
    EXPECT_EQ(packageLabel(choices, "A"), "Alpha (A)");
    EXPECT_EQ(packageLabel(choices, "ZZ9"), "ZZ9");
    EXPECT_EQ(packageLabel(choices, "a"), "a");
}

TEST(PackageChoicesTest, TheListPickerOffersTheRestUntilItsMaximum) {
    const std::vector<PackageInfo> choices{{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}};
    struct Case {
        std::vector<std::string> selected;
        // Absent means that there is no upper limit.
        std::optional<std::size_t> maximum;
        std::vector<std::string> remaining;
        bool showsAdd;
        std::string hint;
    };
    // The remaining choices are computed even at the limit, so the menu is governed by both
    // conditions: something is left and the limit is not reached. The hint depends on the limit
    // alone, and a list already beyond it, four of three, still shows it. A selected 9 that
    // matches no choice takes nothing away from the rest.
    const std::vector<Case> cases{
        {{"1", "2", "3"}, 3, {"4"}, false, "max 3"},
        {{"1", "2"}, 3, {"3", "4"}, true, ""},
        {{"1", "2", "3", "4"}, std::nullopt, {}, false, ""},
        {{"1", "2", "3", "4"}, 3, {}, false, "max 3"},
        {{"9"}, std::nullopt, {"1", "2", "3", "4"}, true, ""},
    };
    for (const auto& c : cases) {
        const auto parts = listPickerParts(c.selected, choices, c.maximum);
        EXPECT_EQ(plus(parts.remaining), c.remaining);
        EXPECT_EQ(parts.showsAddMenu, c.showsAdd);
        EXPECT_EQ(parts.hint, c.hint);
    }
    // Two selected and nothing left: no menu, no hint.
    const auto full = listPickerParts({"1", "2"}, {{"A", "1"}, {"B", "2"}}, 3);
    EXPECT_FALSE(full.showsAddMenu);
    EXPECT_EQ(full.hint, "");
}

TEST(PackageChoicesTest, ScopeOptionsKeepTheirOrderAndTags) {
    // Each pair is a label followed by its tag; an empty tag is kept like any other.
    const auto options = scopePickerOptions({"Per package", "perPackage"}, {"Account-wide", ""});
    EXPECT_EQ(options, (std::vector<ScopeOption>{{"Per package", "perPackage"}, {"Account-wide", ""}}));
}

}  // namespace package_choices_test
}  // namespace mevo::themebuilder
