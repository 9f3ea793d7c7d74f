/*
 * Checks how statistics become the short texts and colours on the analytics tiles. The formatting
 * helpers are tested first, then the tile builders that use such figures. Two rules recur: some
 * figures are cut off and others rounded, and thresholds are applied to the unrounded value. Tiles
 * are addressed by position, so their order is part of what is tested, and a figure that would
 * divide by zero has a fixed text instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "models/AnalyticsTiles.h"
#include "models/PricingRecord.h"
#include "models/StatisticFigures.h"
#include "support/DecimalCommaLocale.h"

namespace mevo::statistics {
namespace statistic_figures_test {

TEST(StatisticFiguresTest, FiguresKeepThePointUnderADecimalCommaLocale) {
    const testing::DecimalCommaLocale german;
    // Without an active decimal comma the cases below would pass even for code that follows the
    // locale, so the test fails here rather than prove nothing.
    ASSERT_TRUE(german.active()) << german.why();
    struct Case {
        std::function<std::string()> figure;
        std::string expected;
    };
    // Lambdas delay each figure until the loop, when the locale is known to be active.
    // wholeSeconds and wholePercent cut off: 95.9 gives "95s" and 3 of 8, which is 37.5, gives
    // "37%". oneDecimal rounds, so 3.26 gives "3.3".
    const Case cases[] = {
        {[] { return pricing::moneyText(12.5); }, "$12.50"},
        {[] { return pricing::moneyText(1234.5); }, "$1234.50"},
        {[] { return pricing::moneyText(0); }, "$0.00"},
        {[] { return oneDecimal(3.26); }, "3.3"},
        {[] { return oneDecimal(4); }, "4.0"},
        {[] { return oneDecimal(2.34); }, "2.3"},
        {[] { return wholeSeconds(95.9); }, "95s"},
        {[] { return wholeSeconds(42.9); }, "42s"},
        {[] { return wholePercent(3, 8); }, "37%"},
        {[] { return wholePercent(1, 3); }, "33%"},
        {[] { return wholePercent(0, 4); }, "0%"},
        {[] { return wholePercent(5, 0); }, "\u2014"},
        // printf's rounding, not halves away from zero.
        {[] { return roundedPercent(12.5); }, "12%"},
        {[] { return roundedPercent(19.9); }, "20%"},
        {[] { return roundedPercent(150); }, "150%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.figure(), c.expected);
}

// The rate text is rounded but the colour is not: 199 of 1000 is 19.9%, shown as "20%" yet not
// healthy, while 1 of 5 is exactly 20% and healthy. With nothing shown the rate is 0%, even if
// something was accepted.
TEST(StatisticFiguresTest, AcceptanceIsGreenFromAFifthUnrounded) {
    struct Case {
        std::int64_t shown;
        std::int64_t accepted;
        std::string rate;
        bool healthy;
    };
    const Case cases[] = {
        {5, 1, "20%", true}, {6, 1, "17%", false}, {2, 3, "150%", true},
        {1000, 199, "20%", false}, {0, 2, "0%", false}, {1, 0, "0%", false},
    };
    for (const auto& c : cases) {
        const MerchStat stat{"Checkout nudge", c.shown, c.accepted, 0};
        EXPECT_EQ(roundedPercent(acceptancePercent(stat)), c.rate) << c.shown << "/" << c.accepted;
        EXPECT_EQ(acceptanceIsHealthy(stat), c.healthy) << c.shown << "/" << c.accepted;
    }
}

// A default summary gives no tiles at all. Otherwise there are eight, and the scan-to-checkout
// tile is added as the ninth only once that average has a value.
TEST(StatisticFiguresTest, SessionTilesEndWithScanToCheckoutOnlyWhenThereIsOne) {
    SessionSummary sessions;
    EXPECT_TRUE(sessionTiles(sessions).empty());
    sessions.totalSessions = 3;
    sessions.avgDuration = 95.9;
    sessions.avgImagesViewed = 3.26;
    auto tiles = sessionTiles(sessions);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(tiles.size(), 8u);
    EXPECT_EQ(tiles[1], (StatTile{"Avg Duration", "95s", TextTone::primary}));
    EXPECT_EQ(tiles[5].value, "3.3");
    EXPECT_EQ(tiles.back().label, "Avg Scans");
    sessions.avgScanToCheckout = 12.4;
    tiles = sessionTiles(sessions);
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_EQ(tiles.back(), (StatTile{"Scan\u2192Checkout", "12s", TextTone::primary}));
}

TEST(StatisticFiguresTest, CodeTilesShowConversionAgainstSearches) {
    CodeActivity activity;
    activity.code = "ABC12";
    activity.searches = 8;
    activity.orders = 3;
    activity.revenue = 12.5;
    const auto tiles = codeActivityTiles(activity);
    ASSERT_EQ(tiles.size(), 10u);
    EXPECT_EQ(tiles[6], (StatTile{"Revenue", "$12.50", TextTone::green}));
    EXPECT_EQ(tiles[9], (StatTile{"Conversion", "37%", TextTone::primary}));
    // With no searches there is nothing to divide by, so conversion becomes a dash although there
    // are still 3 orders.
    activity.searches = 0;
    EXPECT_EQ(codeActivityTiles(activity)[9].value, "\u2014");
}

// The two tones are decided separately. One decrease is enough to colour the first tile, while the
// rate must be above 30%: 3 of 10 stays primary and 31 of 100 turns orange. A zero total gives a
// dash in the primary tone.
TEST(StatisticFiguresTest, CartTilesTurnOrangeAtTheFirstDecreaseAndAbove30Percent) {
    struct Case {
        CartBehaviorStat cart;
        std::string decreased;
        TextTone decreasedTone;
        std::string rate;
        TextTone rateTone;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, "\u2014", TextTone::primary, "\u2014", TextTone::primary},
        {{0, 5, 10, 3}, "0 / 5", TextTone::primary, "30%", TextTone::primary},
        {{1, 5, 100, 31}, "1 / 5", TextTone::orange, "31%", TextTone::orange},
        {{1, 3, 3, 1}, "1 / 3", TextTone::orange, "33%", TextTone::orange},
    };
    for (const auto& c : cases) {
        const auto tiles = cartTiles(c.cart, std::nullopt);
        ASSERT_EQ(tiles.size(), 2u);
        EXPECT_EQ(tiles[0], (StatTile{"Sessions w/ Decrease", c.decreased, c.decreasedTone}));
        EXPECT_EQ(tiles[1], (StatTile{"Backpedal Rate", c.rate, c.rateTone}));
    }
}

// A summary adds the average scan count as a third tile, even when it has no scan-to-checkout
// average; that average adds the fourth.
TEST(StatisticFiguresTest, CartTilesAddTheSessionFiguresWhileThereIsASummary) {
    SessionSummary sessions;
    sessions.avgScanCount = 2.34;
    EXPECT_EQ(cartTiles({}, sessions).size(), 3u);
    EXPECT_EQ(cartTiles({}, sessions)[2].value, "2.3");
    sessions.avgScanToCheckout = 42.9;
    const auto tiles = cartTiles({}, sessions);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[3], (StatTile{"Avg Scan\u2192Checkout", "42s", TextTone::primary}));
}

// The unit is chosen from the raw milliseconds. 59990 is below 60000, so it stays in seconds and
// its 59.99 rounds to "60.0s", while 60000 becomes "1.0m".
TEST(StatisticFiguresTest, ScreenTimeSwitchesToMinutesAtAMinuteBeforeRounding) {
    const std::pair<double, std::string> cases[] = {
        {12340, "12.3s"}, {60000, "1.0m"}, {90000, "1.5m"}, {59990, "60.0s"}, {0, "0.0s"}};
    for (const auto& [avgMs, text] : cases) EXPECT_EQ(screenTimeText(avgMs), text) << avgMs;
}

}  // namespace statistic_figures_test
}  // namespace mevo::statistics
