#include <gtest/gtest.h>

#include "platform/Unicode.h"

namespace mevo {
namespace {

TEST(UnicodeTest, TrimHorizontalWhiteSpaceKeepsLineBreaks) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"  101\t", "101"},
        {"\xC2\xA0" "102\xE2\x80\x83", "102"},  // no-break space, em space
        {"103\n", "103\n"},
        {"   ", ""},
        {"", ""},
        {"a b", "a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicode::trimHorizontalWhiteSpace(c.in), c.out) << c.in;
}

TEST(UnicodeTest, TrimWhiteSpaceAndCasing) {
    EXPECT_EQ(unicode::trimWhiteSpace("\n\t x y \r\n"), "x y");
    EXPECT_EQ(unicode::toUpper("stra\xC3\x9F" "e"), "STRASSE");
    EXPECT_EQ(unicode::toLower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
}

}  // namespace
}  // namespace mevo
