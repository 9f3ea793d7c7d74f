/*
 * Checks the edits to the package section of a theme: exclusions, add-ons, suggestions, a la carte
 * items, checkout nudges and the summary of selectable packages. Fields with the same rules are
 * run through one shared test by way of tables that pair a Theme member pointer with its add and
 * remove functions. Throughout, an emptied list, map or text is stored as an absent field, and
 * additions keep their order and ignore duplicates. The summary combines the exclusion rules of
 * all packages with the ordered list of choices.
 */
#include <gtest/gtest.h>

#include <functional>

#include "models/themebuilder/PackageSectionEdits.h"

namespace mevo::themebuilder {
namespace section_edits_test {

using Strings = Theme::Strings;
using ListMap = Theme::ListMap;

// One per-package list field with its add and remove.
struct MapEdits {
    const char* what;
    // Names the field without tying it to a theme; draft.*edits.field then reaches it in the draft
    // at hand.
    std::optional<ListMap> Theme::*field;
    // Takes the package's PLU first and the PLU to be listed under it second. The order is easy to
    // swap, since both are strings.
    std::function<void(Theme&, const std::string&, const std::string&)> add;
    std::function<void(Theme&, const std::string&, const std::string&)> remove;
};
const std::vector<MapEdits> kMapEdits{
    {"exclusions", &Theme::packageExclusions, addExclusion, removeExclusion},
    {"add-ons", &Theme::packageAddons, addPackageAddon, removePackageAddon},
    {"suggested", &Theme::suggestedAddons, addSuggestedAddon, removeSuggestedAddon},
};

struct ListEdits {
    const char* what;
    // These fields hold one list for the whole account, so the functions below take no package
    // PLU.
    std::optional<Strings> Theme::*field;
    std::function<void(Theme&, const std::string&)> add;
    std::function<void(Theme&, const std::string&)> remove;
};
const std::vector<ListEdits> kListEdits{
    {"account add-ons", &Theme::addonPlus, addAccountAddon, removeAccountAddon},
    {"account suggested", &Theme::accountSuggestedAddons, addAccountSuggestedAddon, removeAccountSuggestedAddon},
    {"a la carte", &Theme::alaCartePlus, addAlaCartePlu, removeAlaCartePlu},
};

TEST(PackageSectionEditsTest, PerPackageListsAddOnceAndLeaveNothingEmptyBehind) {
    for (const auto& edits : kMapEdits) {
        Theme draft;
        edits.add(draft, "A", "C");
        edits.add(draft, "A", "B");
        edits.add(draft, "A", "C");
        edits.add(draft, "B", "A");
        // C stays ahead of B because the entries keep the order in which they were added, and the
        // second C changes nothing.
        EXPECT_EQ(draft.*edits.field, (ListMap{{"A", {"C", "B"}}, {"B", {"A"}}})) << edits.what;

        // Duplicates from a file go together; the last entry takes its key, the last key the field.
        (draft.*edits.field)->at("A") = {"X", "C", "X"};
        edits.remove(draft, "A", "X");
        EXPECT_EQ(draft.*edits.field, (ListMap{{"A", {"C"}}, {"B", {"A"}}})) << edits.what;
        edits.remove(draft, "A", "C");
        EXPECT_EQ(draft.*edits.field, (ListMap{{"B", {"A"}}})) << edits.what;
        // Z has no entry, so this removal must leave the map as it is and not add an empty one.
        edits.remove(draft, "Z", "A");
        // Takes away the last entry under the last key, so first the key and then the whole field
        // has to go.
        edits.remove(draft, "B", "A");
        EXPECT_FALSE((draft.*edits.field).has_value()) << edits.what;
    }
}

TEST(PackageSectionEditsTest, AccountListsAddOnceAndBecomeAbsentWhenEmptied) {
    for (const auto& edits : kListEdits) {
        Theme draft;
        edits.add(draft, "A");
        edits.add(draft, "B");
        edits.add(draft, "A");
        EXPECT_EQ(draft.*edits.field, (Strings{"A", "B"})) << edits.what;
        // Writes a duplicate directly, since the add function would refuse it, to show that a
        // removal takes out every equal entry.
        draft.*edits.field = Strings{"A", "B", "A"};
        edits.remove(draft, "A");
        EXPECT_EQ(draft.*edits.field, (Strings{"B"})) << edits.what;
        edits.remove(draft, "B");
        EXPECT_FALSE((draft.*edits.field).has_value()) << edits.what;
    }
}

TEST(PackageSectionEditsTest, SuggestedListsStopAtThree) {
    Theme draft;
    // The fourth PLU is dropped without an error once three are stored. For the per-package field
    // the limit is counted under the key P.
    for (const char* plu : {"1", "2", "3", "4"}) {
        addAccountSuggestedAddon(draft, plu);
        addSuggestedAddon(draft, "P", plu);
    }
    EXPECT_EQ(draft.accountSuggestedAddons, (Strings{"1", "2", "3"}));
    EXPECT_EQ(draft.suggestedAddons, (ListMap{{"P", {"1", "2", "3"}}}));
    // Account-wide add-ons have no maximum.
    for (const char* plu : {"1", "2", "3", "4"}) addAccountAddon(draft, plu);
    EXPECT_EQ(draft.addonPlus, (Strings{"1", "2", "3", "4"}));
}

TEST(PackageSectionEditsTest, NudgesStoreNoneAsAbsent) {
    Theme draft;
    setCheckoutNudgePlu(draft, "N1");
    EXPECT_EQ(draft.checkoutNudgePlu, "N1");
    // An empty PLU stands for no nudge and clears the field instead of storing an empty text.
    setCheckoutNudgePlu(draft, "");
    EXPECT_FALSE(draft.checkoutNudgePlu.has_value());

    setPackageNudge(draft, "A", "N1");
    setPackageNudge(draft, "B", "N2");
    EXPECT_EQ(packageNudge(draft, "B"), "N2");
    setPackageNudge(draft, "A", "");
    EXPECT_EQ(draft.packageNudges, (Theme::StringMap{{"B", "N2"}}));
    // Reading a package without a nudge gives an empty string, the same value that clears it on
    // writing.
    EXPECT_EQ(packageNudge(draft, "A"), "");
    setPackageNudge(draft, "B", "");
    EXPECT_FALSE(draft.packageNudges.has_value());
}

TEST(PackageSectionEditsTest, FlagsThatAreOnWhenAbsentStoreOnlyFalse) {
    // An absent flag counts as on. Only false is therefore worth storing, and storing true gives
    // nullopt, so switching a flag off and on again leaves the field as it began.
    EXPECT_TRUE(flagShownOn(std::nullopt));
    EXPECT_TRUE(flagShownOn(true));
    EXPECT_FALSE(flagShownOn(false));
    EXPECT_EQ(flagStored(true), std::nullopt);
    EXPECT_EQ(flagStored(false), std::optional(false));
}

TEST(PackageSectionEditsTest, TheSummarySeesRulesFromBothSidesAndNeverListsStalePlus) {
    const std::vector<PackageInfo> ordered{{"Alpha", "A"}, {"Bravo", "B"}, {"Charlie", "C"}};
    Theme draft;
    // A package never appears in its own summary, and without exclusions the other packages follow
    // in the given order.
    EXPECT_EQ(selectableSummary(ordered, draft, "A"), "Bravo (B), Charlie (C)");
    addExclusion(draft, "A", "C");
    addExclusion(draft, "A", "X");
    EXPECT_EQ(selectableSummary(ordered, draft, "A"), "Bravo (B)");
    // The rule is stored only under A, yet it also removes A from the summary for C, because
    // exclusions count in both directions.
    EXPECT_EQ(selectableSummary(ordered, draft, "C"), "Bravo (B)");
    addExclusion(draft, "B", "A");
    // C is excluded by A's own list and B by the rule stored under B, so nothing is left and the
    // summary reads None rather than being empty.
    EXPECT_EQ(selectableSummary(ordered, draft, "A"), "None");
    // A stale PLU on a list is never named; a package whose rule names X is seen from X's side.
    EXPECT_EQ(selectableSummary(ordered, draft, "X"), "Bravo (B), Charlie (C)");
}

}  // namespace section_edits_test
}  // namespace mevo::themebuilder
