#include <gtest/gtest.h>

#include "services/database/TapDetail.h"

namespace mevo {
namespace {

TEST(TapDetailTest, SplitsIntoScreenAndLabel) {
    struct Case {
        const char* detail;
        TapDetail expected;
    };
    const Case cases[] = {
        {"home:Start", {"home", "Start"}},
        {"home", {"home", "home"}},        // no colon: the detail is both
        {"::x", {"x", "::x"}},             // leading colons skipped; no label piece
        {"a:", {"a", "a:"}},               // empty label piece: the whole detail
        {"a:b:c", {"a", "b:c"}},           // the label keeps further colons
        {"a::b", {"a", ":b"}},
        {":cart:Pay now", {"cart", "Pay now"}},
        {"", {"", ""}},
        {":::", {":::", ":::"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitTapDetail(c.detail), c.expected) << c.detail;
}

}  // namespace
}  // namespace mevo
