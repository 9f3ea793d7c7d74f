/*
 * Checks the conversion between a comma-separated text and a list of PLU codes, in both
 * directions. Reading tidies the text but does not judge the codes, so duplicates and differences
 * in case survive.
 */
#include <gtest/gtest.h>

#include "models/PluCodeList.h"

namespace mevo {
namespace plu_code_list_test {

TEST(PluCodeListTest, CodesAreSplitAtCommasTrimmedOfSpacesAndKeptInOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> codes;
    };
    // Pieces that are empty after trimming are dropped: ", A1 , B2,, A1" has five pieces and
    // yields three codes.
    const std::vector<Case> cases = {
        {", A1 , B2,, A1", {"A1", "B2", "A1"}},
        {"", {}},
        {" , ,\t,", {}},
        {"a1,A1", {"a1", "A1"}},
        {"\tP\u00a0,\u2003Q ", {"P", "Q"}},  // space separators of every kind
        {"A\n,B", {"A\n", "B"}},              // line breaks are no spaces here
    };
    for (const auto& c : cases) EXPECT_EQ(pluCodesFromText(c.text), c.codes) << c.text;
}

TEST(PluCodeListTest, TheJoinedTextReadsBackAsTheSameList) {
    const std::vector<std::string> codes = {"A1", "B2", "A1"};
    EXPECT_EQ(pluCodesText(codes), "A1, B2, A1");
    // The space that joining puts after each comma is trimmed away again on reading.
    EXPECT_EQ(pluCodesFromText(pluCodesText(codes)), codes);
    EXPECT_EQ(pluCodesText({}), "");
}

}  // namespace plu_code_list_test
}  // namespace mevo
