/*
 * Turns analytics replies into JSON and back, comparing the result with the starting value so that
 * a lost or misread field shows. Key counts and literal JSON pin the written shape, which a round
 * trip alone cannot do. A body lacking a required key ends in wire::ReadError, and a number JSON
 * cannot express ends in wire::EncodeError.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/AnalyticsReplies.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

TEST(AnalyticsRepliesTest, TheTapReplyLeavesOutAScreenNobodyAskedFor) {
    const TapHeatmapResponse all{"today", std::nullopt, {}};
    // An absent screen loses its key, while an empty tap list is still written as [].
    EXPECT_EQ(all.toJson(), json({{"date", "today"}, {"taps", json::array()}}));
    const TapHeatmapResponse one{"2025-03-05", "home", {{"home", "Start", 0.25, 0.5, 3}}};
    EXPECT_EQ(one.toJson().size(), 3u);
    EXPECT_EQ(TapHeatmapResponse::fromJson(one.toJson()), one);
    // A null screen reads the same as a missing one. The list has no such leniency: without "taps"
    // the next body is refused.
    EXPECT_EQ(TapHeatmapResponse::fromJson({{"date", "d"}, {"screen", nullptr}, {"taps", json::array()}}).screen, std::nullopt);
    EXPECT_THROW(TapHeatmapResponse::fromJson({{"date", "d"}}), wire::ReadError);
}

TEST(AnalyticsRepliesTest, RepliesRoundTripWithEveryKey) {
    RevenueResponse revenue;
    revenue.summary.orderCount = 2;
    revenue.summary.revenue = 30.5;
    revenue.byKiosk = {{"K1", 2, 30.5}};
    EXPECT_EQ(RevenueResponse::fromJson(revenue.toJson()), revenue);
    EXPECT_EQ(revenue.toJson().at("byKiosk"), json::parse(R"([{"kiosk":"K1","orders":2,"revenue":30.5}])"));

    const ScreenDwellResponse screens{"today", {{"home", 1000, 500, 1500, 2}}};
    EXPECT_EQ(ScreenDwellResponse::fromJson(screens.toJson()), screens);
    const PackageDetailResponse packages{"today", {{"PLU1", "Print", 3, 2, 28.5}}};
    EXPECT_EQ(PackageDetailResponse::fromJson(packages.toJson()), packages);

    const BehaviorResponse behavior{{{"cart", 2, 1500}}, {1, 2, 3, 1}, 42.5, 1.5};
    const auto written = behavior.toJson();
    EXPECT_EQ(written.size(), 4u);
    // The cart figures sit in an object of their own, which is why the top level has four keys.
    EXPECT_EQ(written.at("cartBehavior").at("totalChanges"), 3);
    EXPECT_EQ(BehaviorResponse::fromJson(written), behavior);
}

TEST(AnalyticsRepliesTest, ANumberThatIsNotFiniteFailsEncoding) {
    BehaviorResponse behavior;
    // nlohmann::json dumps NaN and infinity as null, so toJson must throw before that can happen.
    // The revenue case hides its infinity in a list row, showing that nested rows are checked too.
    behavior.avgScanToCheckout = std::nan("");
    EXPECT_THROW(behavior.toJson(), wire::EncodeError);
    RevenueResponse revenue;
    revenue.byKiosk = {{"K1", 1, INFINITY}};
    EXPECT_THROW(revenue.toJson(), wire::EncodeError);
}

}  // namespace
}  // namespace mevo
