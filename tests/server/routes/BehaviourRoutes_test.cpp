/*
 * Exercises the analytics routes end to end: events go in through POST /events, orders are written
 * straight to the database, and the figures are read back over HTTP. Exact key sets and whole JSON
 * values are compared where the reply's shape is part of the contract. Rows are stored on the
 * current local day, so a request without a date finds them and one for 2001-01-01 comes back
 * empty, apart from the per-code route, which ignores days.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "models/SessionSummaryPayload.h"
#include "server/routes/DatabaseRouteServer.h"
#include "server/routes/LocalDays.h"
#include "support/LogCapture.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

// Comparing sets makes both a missing key and an unexpected one fail the test.
std::set<std::string> keysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

// The type and kiosk are written last and override the same keys in extra, so an event from here
// is always from K1.
json behaviourEvent(const std::string& type, json extra = json::object()) {
    extra["eventType"] = type;
    extra["kioskId"] = "K1";
    return extra;
}

class BehaviourRoutesTest : public DatabaseRouteTest {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // with its events missing.
    void postEvents(const json& events) { ASSERT_EQ(post("/events", events)->status, 200); }
    // ASSERT needs a function returning void, so a missing reply is recorded with EXPECT and null
    // is returned. Calling at() on that null then throws, which ends the test.
    json getJson(const std::string& path) {
        const auto reply = server.get(path);
        EXPECT_TRUE(reply);
        if (!reply) return nullptr;
        EXPECT_EQ(reply->status, 200) << path << ": " << reply->body;
        return bodyOf(*reply);
    }
};

TEST_F(BehaviourRoutesTest, TapsEchoTheDayAsAskedOrTheWordToday) {
    // The detail holds screen and label around a colon. The two "home:Start" taps merge into one
    // row with a count of 2 despite their different positions, and "cart:Pay" makes the second
    // row.
    postEvents({behaviourEvent("button_tap", {{"detail", "home:Start"}, {"tapX", 0.2}, {"tapY", 0.4}}),
                behaviourEvent("button_tap", {{"detail", "home:Start"}, {"tapX", 0.4}, {"tapY", 0.6}}),
                behaviourEvent("button_tap", {{"detail", "cart:Pay"}, {"tapX", 0.5}, {"tapY", 0.5}})});
    const auto today = getJson("/analytics/taps");
    EXPECT_EQ(keysOf(today), (std::set<std::string>{"date", "taps"}));
    EXPECT_EQ(today.at("date"), "today");
    ASSERT_EQ(today.at("taps").size(), 2u);
    EXPECT_EQ(today.at("taps")[0].at("label"), "Start");
    EXPECT_EQ(today.at("taps")[0].at("tapCount"), 2);

    // The screen key appears only when a screen was asked for, and the filter leaves the single
    // cart tap.
    const auto screen = getJson("/analytics/taps?screen=cart");
    EXPECT_EQ(keysOf(screen), (std::set<std::string>{"date", "screen", "taps"}));
    EXPECT_EQ(screen.at("screen"), "cart");
    ASSERT_EQ(screen.at("taps").size(), 1u);

    const auto past = getJson("/analytics/taps?date=2001-01-01");
    EXPECT_EQ(past, json({{"date", "2001-01-01"}, {"taps", json::array()}}));
    // Naming the current day selects the same two rows as leaving the date out.
    EXPECT_EQ(getJson("/analytics/taps?date=" + localDay()).at("taps").size(), 2u);
}

TEST_F(BehaviourRoutesTest, ScreensAndPackagesSayTodayAndFeaturesTheDayUsed) {
    postEvents({behaviourEvent("screen_exit", {{"detail", "home"}, {"value", 1000}}), behaviourEvent("bg_removal_on", {{"sessionId", "S1"}})});
    const auto screens = getJson("/analytics/screens");
    EXPECT_EQ(screens.at("date"), "today");
    ASSERT_EQ(screens.at("screens").size(), 1u);
    EXPECT_EQ(screens.at("screens")[0].at("visitCount"), 1);

    EXPECT_EQ(getJson("/analytics/packages/detail"), json({{"date", "today"}, {"packages", json::array()}}));
    // The date is echoed as given, even when it is not a date.
    EXPECT_EQ(getJson("/analytics/packages/detail?date=x").at("date"), "x");

    const auto features = getJson("/analytics/features");
    // Unlike the two routes above, this one reports the actual day it used instead of the word
    // "today".
    EXPECT_EQ(features.at("date"), localDay());
    EXPECT_EQ(features.at("bgRemovalSessions"), 1);
    EXPECT_EQ(getJson("/analytics/features?date=2001-01-01").at("date"), "2001-01-01");
}

// Rows stored before such amounts were refused: revenue still answers, without them.
TEST_F(BehaviourRoutesTest, RevenueLeavesOutOrdersWhoseAmountsCannotBeAddedUp) {
    // Only O1 can be counted. O2 and O3 are each finite, but 1.7e308 twice exceeds the largest
    // double and would give infinity. O4 ends in an ordinary 5, yet its third amount of 3e9 is
    // enough to leave out the whole order.
    database().recordOrder("O1", "AB12", "K1", "local", 1, OrderInfo{10, 1, 0.5, 9.5, std::nullopt, "card"});
    database().recordOrder("O2", "AB13", "K2", "local", 1, OrderInfo{1.7e308, 0, 0, 1.7e308, std::nullopt, "card"});
    database().recordOrder("O3", "AB13", "K2", "local", 1, OrderInfo{1.7e308, 0, 0, 1.7e308, std::nullopt, "card"});
    database().recordOrder("O4", "AB14", "K3", "local", 1, OrderInfo{5, 0, 3e9, 5, std::nullopt, "card"});
    LogCapture log;
    const auto revenue = getJson("/analytics/revenue");
    EXPECT_EQ(revenue.at("summary").at("orderCount"), 1);
    EXPECT_DOUBLE_EQ(revenue.at("summary").at("revenue").get<double>(), 9.5);
    EXPECT_EQ(revenue.at("byKiosk"), json::parse(R"([{"kiosk":"K1","orders":1,"revenue":9.5}])"));
    // One line per request, although the same orders are missing from both the summary and the
    // kiosk list. The daily request below brings the count to 2.
    EXPECT_EQ(log.count("ERROR DATABASE revenue leaves out 3 order(s)"), 1);

    EXPECT_EQ(getJson("/analytics/revenue/daily"), json({{"days", {{{"date", localDay()}, {"orders", 1}, {"revenue", 9.5}}}}}));
    EXPECT_EQ(log.count("ERROR DATABASE revenue leaves out 3 order(s)"), 2);
}

TEST_F(BehaviourRoutesTest, RevenueComesWithItsKiosksAndDailyRevenueWithoutTheRange) {
    // Revenue adds up the fourth amount of each order: 9.5 + 21 = 30.5. The first amount would
    // have given 30.
    database().recordOrder("O1", "AB12", "K1", "local", 1, OrderInfo{10, 1, 0.5, 9.5, std::nullopt, "card"});
    database().recordOrder("O2", "AB13", "K2", "local", 2, OrderInfo{20, 0, 1, 21, std::nullopt, "cash"});
    const auto revenue = getJson("/analytics/revenue");
    EXPECT_EQ(keysOf(revenue), (std::set<std::string>{"byKiosk", "summary"}));
    EXPECT_EQ(revenue.at("summary").at("orderCount"), 2);
    EXPECT_DOUBLE_EQ(revenue.at("summary").at("revenue").get<double>(), 30.5);
    // K2 is expected first, with the higher revenue of the two, although its order was recorded
    // second.
    EXPECT_EQ(revenue.at("byKiosk"), json::parse(R"([{"kiosk":"K2","orders":1,"revenue":21.0},{"kiosk":"K1","orders":1,"revenue":9.5}])"));

    const auto daily = getJson("/analytics/revenue/daily");
    EXPECT_EQ(daily, json({{"days", {{{"date", localDay()}, {"orders", 2}, {"revenue", 30.5}}}}}));
    // Either bound may be given alone. An end in 2001 excludes the current day, while a start on
    // the current day includes it.
    EXPECT_EQ(getJson("/analytics/revenue/daily?end=2001-01-01"), json({{"days", json::array()}}));
    EXPECT_EQ(getJson("/analytics/revenue/daily?start=" + localDay()).at("days").size(), 1u);
}

TEST_F(BehaviourRoutesTest, FunnelSessionsAndTopCodesCountTheDay) {
    // Three sessions search, two of them for the same code. S1 and S2 each send a second event,
    // which must not raise the session total above 3.
    postEvents({behaviourEvent("search", {{"sessionId", "S1"}, {"code", "AB12"}}), behaviourEvent("search", {{"sessionId", "S2"}, {"code", "AB12"}}),
                behaviourEvent("search", {{"sessionId", "S3"}, {"code", "ZZ99"}}), behaviourEvent("image_view", {{"sessionId", "S1"}}),
                behaviourEvent("checkout_abandon", {{"sessionId", "S2"}})});
    const auto funnel = getJson("/analytics/funnel");
    EXPECT_EQ(funnel.at("searches"), 3);
    EXPECT_EQ(funnel.at("imageViews"), 1);
    EXPECT_EQ(funnel.at("checkoutAbandons"), 1);
    EXPECT_EQ(getJson("/analytics/sessions").at("totalSessions"), 3);
    EXPECT_EQ(getJson("/analytics/sessions").at("abandoned"), 1);

    const auto codes = getJson("/analytics/codes");
    ASSERT_TRUE(codes.is_array());
    EXPECT_EQ(codes, json::parse(R"([{"code":"AB12","orders":0,"searches":2},{"code":"ZZ99","orders":0,"searches":1}])"));
    EXPECT_EQ(getJson("/analytics/codes?limit=1").size(), 1u);
    // A limit that is not a number, or is too large for 32 bits, is no error: both rows still come
    // back.
    EXPECT_EQ(getJson("/analytics/codes?limit=abc").size(), 2u);
    EXPECT_EQ(getJson("/analytics/codes?limit=99999999999").size(), 2u);
    EXPECT_EQ(getJson("/analytics/codes?date=2001-01-01"), json::array());
}

TEST_F(BehaviourRoutesTest, ACodesActivitySpansEveryDay) {
    postEvents({behaviourEvent("search", {{"sessionId", "S1"}, {"code", "AB12"}}), behaviourEvent("template_view", {{"code", "AB12"}})});
    // Moves the search to another day and leaves the template view on the current one. A day
    // filter would lose one of them, so both counts being 1 shows that there is none.
    query("UPDATE kiosk_events SET created_at = '2001-01-01 10:00:00' WHERE event_type = 'search'");
    const auto activity = getJson("/analytics/code/AB12");
    EXPECT_EQ(activity.at("code"), "AB12");
    EXPECT_EQ(activity.at("searches"), 1);
    EXPECT_EQ(activity.at("templateViews"), 1);
    // The template view carries no session id, so S1 is the only session counted.
    EXPECT_EQ(activity.at("sessions"), 1);
}

TEST_F(BehaviourRoutesTest, BehaviourTakesTwoAveragesFromTheSessionSummary) {
    // The start carrying a code and the one search together give S1 a scan count of 2. The cart
    // change has a value of -1, and its sign makes it a decrease. A single visit of 1500 ms
    // averages to 1500.
    postEvents({behaviourEvent("session_start", {{"sessionId", "S1"}, {"code", "AB12"}}), behaviourEvent("search", {{"sessionId", "S1"}}),
                behaviourEvent("cart_qty_change", {{"sessionId", "S1"}, {"value", -1}}),
                behaviourEvent("screen_exit", {{"detail", "cart"}, {"value", 1500}})});
    const auto behavior = getJson("/analytics/behavior");
    EXPECT_EQ(keysOf(behavior), (std::set<std::string>{"avgScanCount", "avgScanToCheckout", "cartBehavior", "screenTimes"}));
    EXPECT_DOUBLE_EQ(behavior.at("avgScanCount").get<double>(), 2.0);
    EXPECT_EQ(behavior.at("cartBehavior").at("decreases"), 1);
    EXPECT_EQ(behavior.at("screenTimes"), json::parse(R"([{"avgMs":1500.0,"screen":"cart","visits":1}])"));

    const auto insight = getJson("/analytics/email-insight");
    EXPECT_EQ(keysOf(insight), (std::set<std::string>{"noEmailAvgOrder", "noEmailPurchased", "noEmailSessions",
                                                      "withEmailAvgOrder", "withEmailPurchased", "withEmailSessions"}));
    // S1 gave no email address, so it falls on the "noEmail" side.
    EXPECT_EQ(insight.at("noEmailSessions"), 1);
}

TEST_F(BehaviourRoutesTest, TheSessionsExportIsCsvWithItsHeaderAndNoFinalLineFeed) {
    const std::string header =
        "session_id,kiosk_id,code,started_at,ended_at,duration_seconds,outcome,images_viewed,items_added,items_removed,"
        "order_total,scan_count,scan_to_checkout_seconds";
    const auto empty = server.get("/analytics/sessions/csv");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->header("Content-Type"), "text/csv");
    EXPECT_EQ(empty->header("Access-Control-Allow-Origin"), "*");
    // With no sessions the export is still a valid table: the header alone, without a line feed.
    EXPECT_EQ(empty->body, header);

    // Posted directly because behaviourEvent would replace the kiosk with K1. The comma in the
    // name forces the field to be quoted, and the body is a single object rather than an array.
    ASSERT_EQ(post("/events", json{{"eventType", "session_start"}, {"kioskId", "Lobby, left"}, {"sessionId", "S1"}, {"code", "AB12"}})
                  ->status,
              200);
    const auto one = server.get("/analytics/sessions/csv");
    ASSERT_TRUE(one);
    // Compares only up to the code, since the start time that follows differs from run to run. It
    // also ensures the body is not empty before back() is used.
    ASSERT_TRUE(one->body.starts_with(header + "\nS1,\"Lobby, left\",AB12,")) << one->body;
    EXPECT_NE(one->body.back(), '\n');
    EXPECT_EQ(server.get("/analytics/sessions/csv?start=2001-01-01&end=2001-01-02")->body, header);
}

TEST_F(BehaviourRoutesTest, ACodeRouteWithoutItsCodeIsNotMatched) {
    // The trailing slash adds no piece, so the path has two pieces where the route needs three.
    // The result is a 404, not a lookup with an empty code.
    const auto reply = server.get("/analytics/code/");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
}

}  // namespace
}  // namespace mevo::testing
