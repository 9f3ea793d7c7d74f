/*
 * Checks switching a single PLU code on or off within a comma-separated text, and finding the
 * listed codes that no known product has.
 */
#include <gtest/gtest.h>

#include "models/PluListToggles.h"

namespace mevo {
namespace plu_list_toggles_test {

TEST(PluListTogglesTest, TurningOnKeepsATextThatListsTheCodeAndOffAlwaysRewrites) {
    // An empty optional means the code is already listed and the text needs no rewrite, so its
    // spacing stays as typed.
    EXPECT_EQ(pluListWith("1234,5678", "1234"), std::nullopt);
    EXPECT_EQ(pluListWith("1234,5678", "9999"), "1234, 5678, 9999");
    EXPECT_EQ(pluListWith("", "9999"), "9999");
    // Both occurrences of 1234 go, and the empty piece goes with them.
    EXPECT_EQ(pluListWithout(" 1234, ,5678,1234", "1234"), "5678");
    EXPECT_EQ(pluListWithout("5678,x", "1234"), "5678, x");
    EXPECT_TRUE(pluListHas(" 1234, ,5678,1234", "1234"));
    EXPECT_FALSE(pluListHas("ab12", "AB12"));
    // Deluxe accounts for 1234; the unknown 7777 is reported once for each time it is listed.
    EXPECT_EQ(pluListUnmatched("1234, 7777, 7777", {{"Deluxe", "1234"}}), (std::vector<std::string>{"7777", "7777"}));
}

}  // namespace plu_list_toggles_test
}  // namespace mevo
