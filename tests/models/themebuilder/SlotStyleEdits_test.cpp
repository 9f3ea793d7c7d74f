/*
 * Checks how single fields of an element's style are written through a member pointer. The first
 * real value creates the map and the entry, clearing a field leaves an empty entry behind, and
 * clearing what was never there creates nothing. slotStyleOf gives null for an element without an
 * entry.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/SlotStyleEdits.h"

namespace mevo::themebuilder {
namespace slot_style_edits_test {

TEST(SlotStyleEdits, AWriteMakesTheEntryAndAClearKeepsIt) {
    Theme draft;
    writeSlotStyleField<std::string>(draft, "edit.nextButton", &ThemeSlotStyle::buttonColor, std::nullopt);
    EXPECT_FALSE(draft.slotStyles.has_value());

    writeSlotStyleField<std::string>(draft, "edit.nextButton", &ThemeSlotStyle::buttonColor, "#112233");
    ASSERT_NE(slotStyleOf(draft, "edit.nextButton"), nullptr);
    ThemeSlotStyle expected;
    expected.buttonColor = "#112233";
    EXPECT_EQ(*slotStyleOf(draft, "edit.nextButton"), expected);

    writeSlotStyleField<std::string>(draft, "edit.nextButton", &ThemeSlotStyle::buttonColor, std::nullopt);
    // The entry stays but equals a default style, so code that asks whether a style exists must
    // not read a present entry as a changed one.
    EXPECT_EQ(*slotStyleOf(draft, "edit.nextButton"), ThemeSlotStyle{});
    writeSlotStyleField<double>(draft, "edit.header", &ThemeSlotStyle::textSize, 30.0);
    EXPECT_EQ(slotStyleOf(draft, "edit.header")->textSize, 30.0);
    EXPECT_EQ(draft.slotStyles->size(), 2u);
    EXPECT_EQ(slotStyleOf(draft, "home.background"), nullptr);
}

}  // namespace slot_style_edits_test
}  // namespace mevo::themebuilder
