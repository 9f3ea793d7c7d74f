/*
 * Checks the text and list rules behind looking up a customer's photos: masking an address,
 * trimming typed input, reducing past prints to one chip per label, and choosing a target code.
 * Each rule is a plain function of its arguments, so the tests need no setup.
 */
#include <gtest/gtest.h>

#include "models/PhotoFinderRules.h"

namespace mevo {
namespace {

TEST(PhotoFinderRules, MaskedEmailKeepsTheDomainAndOneOrTwoCharacters) {
    // Empty parts before the separating @ are skipped, so "@ab@cd" splits into "ab" and "cd",
    // while "a@b@c" keeps "b@c" as its domain. A name of three or more characters shows two, a
    // shorter one shows one. Without two non-empty parts nothing of the input is shown.
    const struct {
        const char* address;
        const char* masked;
    } cases[] = {
        {"ab@x.y", "a\u2022\u2022\u2022@x.y"},
        {"abc@x.y", "ab\u2022\u2022\u2022@x.y"},
        {"a@b@c", "a\u2022\u2022\u2022@b@c"},
        {"@ab@cd", "a\u2022\u2022\u2022@cd"},
        {"", "\u2022\u2022\u2022@\u2022\u2022\u2022"},
        {"x", "\u2022\u2022\u2022@\u2022\u2022\u2022"},
        {"@x", "\u2022\u2022\u2022@\u2022\u2022\u2022"},
        {"x@", "\u2022\u2022\u2022@\u2022\u2022\u2022"},
        {"@@", "\u2022\u2022\u2022@\u2022\u2022\u2022"},
        // "e" with a combining acute is one character, kept whole.
        {"e\u0301va@x.y", "e\u0301v\u2022\u2022\u2022@x.y"},
        {"e\u0301@x.y", "e\u0301\u2022\u2022\u2022@x.y"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskedEmail(c.address), c.masked) << c.address;
}

TEST(PhotoFinderRules, DraftsLoseSpacesAndTabsButKeepLineBreaks) {
    EXPECT_EQ(trimmedEmailDraft(" new@x.y\t"), "new@x.y");
    EXPECT_EQ(trimmedEmailDraft("\u00a0\u3000a@b.c\u2003"), "a@b.c");
    EXPECT_EQ(trimmedEmailDraft("a@b.c\n"), "a@b.c\n");
    EXPECT_EQ(trimmedEmailDraft(" \t "), "");
}

TEST(PhotoFinderRules, ChipsKeepTheNewestItemOfEachLabel) {
    // The list runs from newest to oldest, so the first item with a label wins. J1 shares the
    // label 4x6 with J3 and is dropped; J2 has no PLU and stands under its package id.
    const std::vector<ReprintItem> items{{"J3", "P1", "4x6", "t", "a.jpg"},
                                         {"J2", "P2", "", "t", "b.jpg"},
                                         {"J1", "P1", "4x6", "t", "c.jpg"}};
    const auto chips = reprintChips(items);
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].jobId, "J3");
    EXPECT_EQ(reprintLabel(chips[1]), "P2");  // no PLU: the package id
}

TEST(PhotoFinderRules, AChosenFamilyWinsOverATypedCode) {
    EXPECT_EQ(moveTargetCode("AB12", "NEW"), "AB12");
    // Only the typed code counts here, and it is trimmed, so blanks alone give no target.
    EXPECT_EQ(moveTargetCode("", "  NEW\t"), "NEW");
    EXPECT_EQ(moveTargetCode("", "   "), "");
}

}  // namespace
}  // namespace mevo
