/*
 * Checks the edits to the package line-up: the display order, the bundles and the components
 * inside a bundle. The edits work directly on a Theme draft and address bundles and components by
 * position, so removing an entry shifts those after it. A display order or bundle list that
 * becomes empty is made absent again, while positions out of range leave the draft alone. A
 * component's kind depends on whether it has a choices list, not on what the list contains.
 */
#include <gtest/gtest.h>

#include <regex>

#include "models/themebuilder/PackageLineupEdits.h"

namespace mevo::themebuilder {
namespace lineup_edits_test {

using Strings = Theme::Strings;

TEST(PackageLineupEditsTest, DisplayOrderMovesRemovesAndLeavesNoEmptyList) {
    Theme draft;
    // The second A is ignored, because a PLU is appended only if it is not yet in the list.
    for (const char* plu : {"A", "B", "C", "A"}) appendVisiblePlu(draft, plu);
    EXPECT_EQ(draft.visiblePlus, (Strings{"A", "B", "C"}));
    // The arguments are the old position and the position the entry has afterwards. Moving 0 to 2
    // in A, C, B therefore puts A last and closes the gap, giving C, B, A.
    moveVisiblePlu(draft, 2, 1);
    EXPECT_EQ(draft.visiblePlus, (Strings{"A", "C", "B"}));
    moveVisiblePlu(draft, 0, 2);
    EXPECT_EQ(draft.visiblePlus, (Strings{"C", "B", "A"}));
    // Positions outside the list change nothing.
    moveVisiblePlu(draft, 3, 0);
    moveVisiblePlu(draft, 0, 3);
    EXPECT_EQ(draft.visiblePlus, (Strings{"C", "B", "A"}));
    removeVisiblePlu(draft, "B");
    EXPECT_EQ(draft.visiblePlus, (Strings{"C", "A"}));
    clearVisiblePlus(draft);
    EXPECT_FALSE(draft.visiblePlus);

    draft.visiblePlus = Strings{"X", "X"};
    removeVisiblePlu(draft, "X");
    EXPECT_FALSE(draft.visiblePlus) << "every equal entry goes and the emptied list is absent";
    // Moving within an absent list must neither fail nor create one.
    moveVisiblePlu(draft, 0, 0);
    EXPECT_FALSE(draft.visiblePlus);
}

TEST(PackageLineupEditsTest, BundleNeedsBothTextsAndGetsAnUpperCaseUuid) {
    Theme draft;
    EXPECT_FALSE(addBundle(draft, "Family", ""));
    EXPECT_FALSE(addBundle(draft, "", "FAM1"));
    EXPECT_FALSE(draft.bundles);
    ASSERT_TRUE(addBundle(draft, " Family", "FAM1"));
    ASSERT_TRUE(addBundle(draft, "Other", "FAM1"));
    ASSERT_EQ(draft.bundles->size(), 2U) << "two bundles may share a PLU";
    const auto& first = draft.bundles->front();
    EXPECT_EQ(first.name, " Family") << "names are stored as typed";
    EXPECT_EQ(first.plu, "FAM1");
    EXPECT_TRUE(first.components.empty());
    // Five groups of 8, 4, 4, 4 and 12 hexadecimal digits; lower-case letters do not match.
    EXPECT_TRUE(std::regex_match(first.id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << first.id;
    // The id is what tells bundles apart here, since both have the same PLU.
    EXPECT_NE(first.id, draft.bundles->back().id);
    removeBundle(draft, 5);
    EXPECT_EQ(draft.bundles->size(), 2U);
    // Position 0 is removed twice because the second bundle moves up after the first removal.
    removeBundle(draft, 0);
    removeBundle(draft, 0);
    EXPECT_FALSE(draft.bundles) << "the emptied list is absent";
}

TEST(PackageLineupEditsTest, ComponentsKeepTheirKind) {
    Theme draft;
    addBundle(draft, "Family", "FAM1");
    addFixedComponent(draft, 0);
    addChoiceSlot(draft, 0);
    // Returns a fresh copy on each call, so the checks see the draft as it is after the latest
    // edit and hold no reference into a vector that an edit may reallocate.
    const auto components = [&] { return draft.bundles->front().components; };
    ASSERT_EQ(components().size(), 2U);
    // A new fixed package starts with an empty PLU that is present, whereas clearing it later
    // makes it absent. Neither state gives it a choices list, so its kind does not change.
    EXPECT_EQ(components()[0].packagePlu, std::string{});
    EXPECT_FALSE(components()[0].choices);
    EXPECT_FALSE(isChoiceSlot(components()[0]));
    // The list is present but empty, and that presence is what makes this component a choice slot.
    EXPECT_EQ(components()[1].choices, std::vector<std::string>{});
    EXPECT_EQ(components()[1].title, "Pick your size");
    EXPECT_FALSE(components()[1].packagePlu);
    EXPECT_NE(components()[0].id, components()[1].id);

    setComponentPackagePlu(draft, 0, 0, "A");
    EXPECT_EQ(components()[0].packagePlu, "A");
    setComponentPackagePlu(draft, 0, 0, "");
    EXPECT_FALSE(components()[0].packagePlu);
    EXPECT_FALSE(isChoiceSlot(components()[0])) << "without a PLU it stays a fixed package";

    addSlotChoice(draft, 0, 1, "A");
    // Adding the same choice again has no effect.
    addSlotChoice(draft, 0, 1, "A");
    EXPECT_EQ(components()[1].choices, std::vector<std::string>{"A"});
    removeSlotChoice(draft, 0, 1, "A");
    EXPECT_EQ(components()[1].choices, std::vector<std::string>{}) << "the slot keeps its empty list";
    EXPECT_TRUE(isChoiceSlot(components()[1]));
    setSlotTitle(draft, 0, 1, "");
    EXPECT_FALSE(components()[1].title);
    setSlotTitle(draft, 0, 1, "Size?");
    EXPECT_EQ(components()[1].title, "Size?");

    // Removes the fixed package, so the choice slot moves from position 1 to 0.
    removeComponent(draft, 0, 0);
    ASSERT_EQ(components().size(), 1U);
    EXPECT_EQ(components()[0].title, "Size?");
}

TEST(PackageLineupEditsTest, PositionsThatNoLongerExistChangeNothing) {
    Theme draft;
    addBundle(draft, "Family", "FAM1");
    addChoiceSlot(draft, 0);
    // A full copy taken before the edits, so the comparison below catches a change in any part of
    // the bundles.
    const Theme before = draft;
    // There is one bundle with one component, so only position 0 exists in either list. Each call
    // here goes past the end of one of the two.
    addFixedComponent(draft, 1);
    addChoiceSlot(draft, 1);
    removeComponent(draft, 0, 1);
    removeComponent(draft, 1, 0);
    setComponentPackagePlu(draft, 0, 1, "A");
    addSlotChoice(draft, 0, 1, "A");
    removeSlotChoice(draft, 2, 0, "A");
    setSlotTitle(draft, 0, 4, "x");
    EXPECT_EQ(draft.bundles, before.bundles);

    Theme empty;
    addFixedComponent(empty, 0);
    removeBundle(empty, 0);
    EXPECT_FALSE(empty.bundles) << "no bundles list is created by an edit of a missing bundle";
}

}  // namespace lineup_edits_test
}  // namespace mevo::themebuilder
