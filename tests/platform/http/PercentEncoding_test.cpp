/*
 * Checks that percent-encoding works byte by byte and that decoding reverses it or gives nullopt.
 */
#include <gtest/gtest.h>

#include "platform/http/PercentEncoding.h"

namespace mevo::http {
namespace {

TEST(PercentEncodingTest, EncodesEverythingOutsideTheUnreservedSet) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A std::string with an explicit length is needed for the entry that holds a zero byte.
    const Case cases[] = {
        {"A B&C=", "A%20B%26C%3D"},
        {"-._~", "-._~"},
        {"az09AZ", "az09AZ"},
        {"\xC3\xA9", "%C3%A9"},  // é, byte by byte, upper-case hex
        {"+", "%2B"},
        {"/", "%2F"},
        {"%", "%25"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(percentEncode(c.in), c.out) << c.in;
}

TEST(PercentEncodingTest, DecodeUndoesEncodeAndRejectsBrokenEscapes) {
    for (const std::string text : {"A B&C=", "\xC3\xA9t\xC3\xA9 +/?", "-._~", ""}) {
        EXPECT_EQ(percentDecode(percentEncode(text)), text);
    }
    // Hex digits of either case decode, and a plus sign stays a plus, not a space.
    EXPECT_EQ(percentDecode("a%2fb%2Fc"), "a/b/c");
    EXPECT_EQ(percentDecode("a+b"), "a+b");
    // %C3 is a complete escape but yields a lone UTF-8 lead byte, so it fails too.
    for (const char* broken : {"%", "%4", "%G1", "abc%", "%C3"}) EXPECT_EQ(percentDecode(broken), std::nullopt) << broken;
}

}  // namespace
}  // namespace mevo::http
