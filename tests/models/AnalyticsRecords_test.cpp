/*
 * Checks the JSON form of the analytics records from both sides: what toJson writes and what
 * wire::read accepts. A shared template takes one sample value and its expected key names, writes
 * it, reads it back, then damages the JSON one key at a time and expects a ReadError. The later
 * tests cover what that template cannot show: the number kinds of zero values, numbers that are
 * not finite, and values of the wrong kind. Tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "models/AnalyticsRecords.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// A set makes the comparison independent of key order, while a missing key and an extra one both
// still show as a difference.
std::set<std::string> keysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

// Every record: all keys written, a round trip gives the value back, and dropping or nulling
// any one key fails the whole record.
template <typename T>
void expectStrictRecord(const T& value, const std::set<std::string>& keys) {
    const json written = value.toJson();
    EXPECT_EQ(keysOf(written), keys);
    EXPECT_EQ(wire::read<T>(written), value);
    for (const auto& key : keys) {
        // Each round starts from a fresh copy of the intact JSON, so exactly one key is wrong and
        // the ReadError can only come from that key. Absent and null are tried separately because
        // a reader could treat them differently.
        json missing = written;
        missing.erase(key);
        EXPECT_THROW(wire::read<T>(missing), wire::ReadError) << key;
        json nulled = written;
        nulled[key] = nullptr;
        EXPECT_THROW(wire::read<T>(nulled), wire::ReadError) << key;
    }
}

TEST(AnalyticsRecordsTest, EveryRecordWritesAndRequiresEveryKey) {
    expectStrictRecord(TapHeatmapEntry{"home", "Start", 0.25, 0.75, 3}, {"screen", "label", "avgX", "avgY", "tapCount"});
    expectStrictRecord(ScreenDwellEntry{"cart", 1200, 300, 4000, 7},
                       {"screen", "avgDwellMs", "minDwellMs", "maxDwellMs", "visitCount"});
    expectStrictRecord(PackageSummaryEntry{"P1", "Print", 4, 2, 39.5}, {"pluCode", "name", "totalQty", "orderCount", "revenue"});
    // The counts differ from one another (1 to 6), so a reader that crossed two keys relative to
    // the writer would fail the round trip.
    expectStrictRecord(FeatureAdoptionResult{"2024-06-01", 1, 2, 3, 4, 5, 6},
                       {"date", "bgRemovalSessions", "overlaySessions", "templateSwitchSessions", "nudgeShownSessions",
                        "nudgeAcceptedSessions", "totalSessions"});
    expectStrictRecord(ConversionFunnel{9, 8, 7, 6, 5, 4}, {"searches", "imageViews", "addToCarts", "checkoutStarts",
                                                           "checkoutCompletes", "checkoutAbandons"});
    expectStrictRecord(CodeActivity{"AB12", 1, 2, 3, 4, 5, 6, 70.5, 8, 9.5},
                       {"code", "searches", "imageViews", "templateViews", "addToCarts", "removedFromCarts", "orders",
                        "revenue", "sessions", "avgSessionDuration"});
    expectStrictRecord(SessionSummary{2, 10.0, 1, 0, 1, 3.5, 1.5, 1.0, 8.0},
                       {"totalSessions", "avgDuration", "purchased", "abandoned", "browsing", "avgImagesViewed",
                        "avgItemsAdded", "avgScanCount", "avgScanToCheckout"});
    expectStrictRecord(RevenueSummary{}, {"orderCount", "revenue", "avgOrderValue", "totalDiscount", "totalTax", "subtotal"});
    expectStrictRecord(ScreenTimeStat{"home", 4, 1234.5}, {"screen", "visits", "avgMs"});
    expectStrictRecord(CartBehaviorStat{1, 2, 5, 1}, {"sessionsWithDecrease", "sessionsWithChange", "totalChanges", "decreases"});
    expectStrictRecord(EmailInsight{}, {"withEmailPurchased", "withEmailAvgOrder", "noEmailPurchased", "noEmailAvgOrder",
                                        "withEmailSessions", "noEmailSessions"});
}

TEST(AnalyticsRecordsTest, ZeroRecordsKeepEveryKeyWithZeroValues) {
    const json revenue = RevenueSummary{}.toJson();
    EXPECT_EQ(revenue, json({{"orderCount", 0}, {"revenue", 0.0}, {"avgOrderValue", 0.0}, {"totalDiscount", 0.0},
                             {"totalTax", 0.0}, {"subtotal", 0.0}}));
    // The JSON library compares 0 and 0.0 as equal, so the comparison above would pass with either
    // kind; these checks pin down the kind itself.
    EXPECT_TRUE(revenue["revenue"].is_number_float());
    EXPECT_TRUE(revenue["orderCount"].is_number_integer());
}

TEST(AnalyticsRecordsTest, ANumberThatIsNotFiniteFailsTheEncoding) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        SessionSummary summary;
        summary.avgDuration = bad;
        // The throw has to come from toJson, because the JSON library's own dump writes NaN and
        // infinity as null, which the strict readers refuse.
        EXPECT_THROW(summary.toJson(), wire::EncodeError);
        TapHeatmapEntry tap{"home", "Start", 0.5, bad, 1};
        EXPECT_THROW(tap.toJson(), wire::EncodeError);
        EmailInsight insight;
        insight.noEmailAvgOrder = bad;
        EXPECT_THROW(insight.toJson(), wire::EncodeError);
    }
}

TEST(AnalyticsRecordsTest, ReadingRejectsWrongKindsAndKeepsIntegersWhole) {
    json funnel = ConversionFunnel{}.toJson();
    // A fraction is refused, not cut down to 2, and the text "2" is not converted either.
    funnel["searches"] = 2.5;
    EXPECT_THROW(wire::read<ConversionFunnel>(funnel), wire::ReadError);
    funnel["searches"] = "2";
    EXPECT_THROW(wire::read<ConversionFunnel>(funnel), wire::ReadError);
    // With searches valid again, the unknown key is the only oddity left, and it is ignored.
    funnel["searches"] = 2;
    funnel["unknown"] = true;
    EXPECT_EQ(wire::read<ConversionFunnel>(funnel).searches, 2);

    json stat = ScreenTimeStat{"home", 1, 2}.toJson();
    stat["avgMs"] = 3;  // a whole number reads as a double
    EXPECT_EQ(wire::read<ScreenTimeStat>(stat).avgMs, 3.0);
    // avgMs still holds the 3 accepted just above, so the refusal comes from screen alone.
    stat["screen"] = 5;
    EXPECT_THROW(wire::read<ScreenTimeStat>(stat), wire::ReadError);
}

}  // namespace
}  // namespace mevo
