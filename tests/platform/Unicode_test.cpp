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

TEST(UnicodeTest, ValidUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9t\xC3\xA9", true},
        {"\xEF\xBB\xBF<x/>", true},                // byte-order mark
        {"\xF4\x8F\xBF\xBF", true},                // U+10FFFF
        {std::string("a\0b", 3), true},              // NUL is a character
        {"\xC3", false},                            // cut short
        {"\xC0\xAF", false},                        // overlong "/"
        {"\xED\xA0\x80", false},                    // surrogate
        {"\xF4\x90\x80\x80", false},                // past U+10FFFF
        {"ok\xFF", false},
        {"\x80", false},                            // lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(unicode::isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace mevo
