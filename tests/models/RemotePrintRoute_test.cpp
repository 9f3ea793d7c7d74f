/*
 * Checks the two ways of reading a print route from text, the forgiving parse and the exact
 * fromRawValue, and the same raw-value lookup for the print status. Text that fits no case gives
 * an absent value in both types, not a default.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "models/RemotePrintRoute.h"
#include "models/RemotePrintStatus.h"

namespace mevo {
namespace {

TEST(RemotePrintRouteTest, ParseTrimsAndLowerCases) {
    struct Case {
        std::optional<std::string> text;
        std::optional<RemotePrintRoute> expected;
    };
    // White space is removed at the ends only, so "sh ip" fails, and the whole word must match, so
    // "shipping" is not taken for ship.
    const Case cases[] = {
        {" Ship\n", RemotePrintRoute::ship},
        {"SHIP", RemotePrintRoute::ship},
        {"\u00a0\tVendor\r\n", RemotePrintRoute::vendor},  // no-break space and CR LF are trimmed
        {"pickup", RemotePrintRoute::pickup},
        {"shipping", std::nullopt},
        {"sh ip", std::nullopt},
        {"", std::nullopt},
        {" \n ", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemotePrintRoute::parse(c.text), c.expected) << (c.text ? *c.text : "(none)");
    }
}

// Neither trimming nor lower-casing happens here, so text typed by a person or sent with stray
// spaces has to go through parse instead.
TEST(RemotePrintRouteTest, RawValueConstructorIsExact) {
    EXPECT_EQ(RemotePrintRoute::fromRawValue("ship"), RemotePrintRoute::ship);
    EXPECT_EQ(RemotePrintRoute::fromRawValue("vendor"), RemotePrintRoute::vendor);
    for (const char* refused : {"Ship", " ship", "ship ", "", "PICKUP"}) {
        EXPECT_EQ(RemotePrintRoute::fromRawValue(refused), std::nullopt) << refused;
    }
}

TEST(RemotePrintRouteTest, RawValuesAndLabelsRoundTripInCaseOrder) {
    // The order of the cases matters beyond this test, because lists of routes are expected in it.
    const auto all = RemotePrintRoute::allCases();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], RemotePrintRoute::pickup);
    EXPECT_EQ(all[1], RemotePrintRoute::ship);
    EXPECT_EQ(all[2], RemotePrintRoute::vendor);
    const char* labels[] = {"Pickup", "Ship to home", "Vendor"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(RemotePrintRoute::fromRawValue(all[i].rawValue()), all[i]);
        EXPECT_EQ(all[i].label(), labels[i]);
    }
    std::unordered_set<RemotePrintRoute> set(all.begin(), all.end());
    // Inserting ship a second time must leave the set at three, which needs the hash and the
    // equality of a route to agree.
    set.insert(RemotePrintRoute::ship);
    EXPECT_EQ(set.size(), 3u);
}

TEST(RemotePrintStatusTest, RawValuesRoundTripAndUnknownIsAbsent) {
    using S = RemotePrintStatus;
    for (const auto value : {S::idle, S::polling, S::downloading, S::processing, S::error}) {
        EXPECT_EQ(S::fromRawValue(S(value).rawValue()), S(value));
    }
    EXPECT_EQ(S(S::downloading).rawValue(), "downloading");
    EXPECT_EQ(S::fromRawValue("Idle"), std::nullopt);
    // A status made without a value starts as idle.
    EXPECT_EQ(S(), S::idle);
}

}  // namespace
}  // namespace mevo
