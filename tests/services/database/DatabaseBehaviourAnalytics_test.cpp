/*
 * Checks the per-day behaviour statistics that DatabaseService computes from raw kiosk events,
 * sessions, session summaries and contacts. Each test writes rows as SQL text, then compares a
 * whole result with numbers worked out by hand. Several tests first ask while the tables are
 * empty, to fix what a day without data answers, and many add a row stamped at the next midnight,
 * which must not be counted.
 */
#include <gtest/gtest.h>

#include "services/database/DatabaseFixture.h"

namespace mevo {
namespace {

// The default stamps of event() and of the summary lambda spell out this same day, so they have to
// change together with it.
constexpr const char* kDay = "2024-06-01";

class DatabaseBehaviourAnalyticsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }

    // One event of the day; `columns` and `values` name the extra columns.
    void event(const std::string& type, const std::string& columns = "", const std::string& values = "",
               const std::string& stamp = "2024-06-01 12:00:00") {
        // The extra columns and values are pasted in as SQL, so a text value must bring its own
        // quotes, with quotes inside it doubled, and a missing one is written as NULL.
        query("INSERT INTO kiosk_events (event_type, created_at" + (columns.empty() ? "" : ", " + columns) + ") VALUES ('" +
              type + "', '" + stamp + "'" + (values.empty() ? "" : ", " + values) + ");");
    }

    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseBehaviourAnalyticsTest, ScreenTimesAndDwellTreatMissingScreensAndValuesDifferently) {
    EXPECT_TRUE(db->screenTimes(kDay).empty());
    EXPECT_TRUE(db->screenDwell(kDay).empty());
    event("screen_exit", "detail, value", "'home', 1000.4");
    event("screen_exit", "detail, value", "'home', 2000.2");
    event("screen_exit", "detail, value", "'home', NULL");  // a visit, but no time
    event("screen_exit", "detail, value", "'cart', 5000");
    event("screen_exit", "detail, value", "NULL, 300");
    event("screen_exit", "detail, value", "'', 100");
    event("screen_exit", "detail, value", "'home', 9999", "2024-06-02 00:00:00");

    // The home visit without a time counts as a visit but not in the average: 3 visits, (1000.4 +
    // 2000.2) / 2 = 1500.3. The exits with a NULL or empty screen are left out here.
    EXPECT_EQ(db->screenTimes(kDay), (std::vector<ScreenTimeStat>{{"cart", 1, 5000.0}, {"home", 3, 1500.3}}));
    auto dwell = db->screenDwell(kDay);
    std::sort(dwell.begin(), dwell.end(), [](const auto& a, const auto& b) { return a.screen < b.screen; });
    // Exits without a screen name are listed under the empty text (NULL and "" each a row).
    ASSERT_EQ(dwell.size(), 4u);
    EXPECT_EQ(dwell[2], (ScreenDwellEntry{"cart", 5000.0, 5000.0, 5000.0, 1}));
    // Here the visit without a time is not counted at all, hence 2, and the times come as whole
    // numbers: 1500.3 gives 1500, 1000.4 gives 1000 and 2000.2 gives 2000.
    EXPECT_EQ(dwell[3], (ScreenDwellEntry{"home", 1500.0, 1000.0, 2000.0, 2}));
    EXPECT_EQ(dwell[0].screen, "");
    EXPECT_EQ(dwell[1].screen, "");
    // The two unnamed rows compare equal in the sort, so either may come first; only the sum of
    // their visits is certain.
    EXPECT_EQ(dwell[0].visitCount + dwell[1].visitCount, 2);
}

TEST_F(DatabaseBehaviourAnalyticsTest, TapHeatmapSplitsDetailsAndFiltersByScreen) {
    const std::pair<const char*, int> taps[] = {{"home:Start", 4}, {"home", 3}, {"::x", 1}, {"a:", 1},
                                                {"a:b:c", 2},      {"homer:Go", 1}, {"it's:OK", 1}, {"50%:Off", 1}};
    for (const auto& [detail, count] : taps) {
        std::string quoted = detail;
        // Doubles each quote for the SQL text. The insert moves the found quote to at + 1, so the
        // search goes on from at + 2; from any earlier place it would find the same quote again
        // and never end. "it's:OK" becomes "it''s:OK".
        for (std::size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 2)) quoted.insert(at, "'");
        for (int i = 0; i < count; ++i) event("button_tap", "detail, tap_x, tap_y", "'" + quoted + "', 0.25, 0.5");
    }
    event("button_tap", "detail, tap_x, tap_y", "'home:Start', NULL, 0.5");          // no position: left out
    // Neither the next midnight's tap nor another event type may count; they would raise the 4 of
    // home:Start or add a ninth row.
    event("button_tap", "detail, tap_x, tap_y", "'home:Start', 0.75, 0.5", "2024-06-02 00:00:00");
    event("screen_exit", "detail, tap_x, tap_y", "'home:Start', 0.75, 0.5");

    const auto all = db->tapHeatmap(kDay, std::nullopt);
    ASSERT_EQ(all.size(), 8u);
    // Rows come with the highest count first, so just the three with distinct counts are checked
    // by position. The detail splits at its first colon, "a:b:c" into "a" and "b:c"; without a
    // colon the whole text is the label too.
    EXPECT_EQ(all[0], (TapHeatmapEntry{"home", "Start", 0.25, 0.5, 4}));
    EXPECT_EQ(all[1], (TapHeatmapEntry{"home", "home", 0.25, 0.5, 3}));
    EXPECT_EQ(all[2], (TapHeatmapEntry{"a", "b:c", 0.25, 0.5, 2}));
    // An empty screen name filters nothing, just like no screen at all.
    EXPECT_EQ(db->tapHeatmap(kDay, std::string()).size(), 8u);

    struct Case {
        std::string screen;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"home", {"Start"}},          // "home" alone and "homer:Go" are other screens
        {"a", {"a:", "b:c"}},
        {"it's", {"OK"}},             // a quote is matched literally
        {"x'); --", {}},
        {"50%", {"Off"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        for (const auto& entry : db->tapHeatmap(kDay, c.screen)) labels.push_back(entry.label);
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels, c.labels) << c.screen;
    }
    // A day holding SQL text is merely compared with the stamps, so it matches no row.
    EXPECT_TRUE(db->tapHeatmap("x'); --", std::nullopt).empty());
}

TEST_F(DatabaseBehaviourAnalyticsTest, FeatureAdoptionCountsEachSessionOnce) {
    EXPECT_EQ(db->featureAdoption(kDay), (FeatureAdoptionResult{kDay, 0, 0, 0, 0, 0, 0}));
    for (const auto& [type, session] : std::vector<std::pair<std::string, std::string>>{
             {"bg_removal_on", "'S1'"}, {"bg_removal_on", "'S1'"}, {"bg_removal_on", "'S2'"}, {"bg_removal_on", "NULL"},
             {"overlay_applied", "'S1'"}, {"template_selected", "'S3'"}, {"nudge_shown", "'S1'"},
             {"nudge_shown", "'S2'"}, {"nudge_accepted", "'S2'"}, {"search", "'S1'"}, {"session_start", "'S1'"},
             {"search", "'S2'"}, {"session_start", "'S3'"}}) {
        event(type, "session_id", session);
    }
    // S1's repeated background removal and the one without a session add nothing, which leaves 2.
    // The last number is 3 because S1, S2 and S3 all have events that day, although S2 has no
    // session_start.
    EXPECT_EQ(db->featureAdoption(kDay), (FeatureAdoptionResult{kDay, 2, 1, 1, 2, 1, 3}));
    EXPECT_EQ(db->featureAdoption(std::nullopt).date.size(), 10u);  // today
}

TEST_F(DatabaseBehaviourAnalyticsTest, PackageSummaryCountsOnlyCompletedCheckoutsWithPackages) {
    const auto summary = [&](const std::string& id, const std::string& outcome, const std::string& packages,
                             const std::string& stamp = "2024-06-01 18:00:00") {
        // `packages` goes in unquoted so that a caller can pass either a quoted JSON text or NULL.
        query("INSERT INTO session_summaries (session_id, outcome, packages, created_at) VALUES ('" + id + "', '" + outcome +
              "', " + packages + ", '" + stamp + "');");
    };
    summary("S1", "checkout_complete",
            R"('[{"pluCode":"P1","name":"Print","quantity":2,"unitPrice":9.5},{"pluCode":"P2","name":"Mug","quantity":1,"unitPrice":15}]')");
    summary("S2", "checkout_complete", R"('[{"pluCode":"P1","name":"Print","quantity":3,"unitPrice":9.5}]')");
    summary("S3", "abandoned", R"('[{"pluCode":"P1","name":"Print","quantity":50,"unitPrice":9.5}]')");
    summary("S4", "checkout_complete", "NULL");
    summary("S5", "checkout_complete", R"('[{"pluCode":"P1","name":"Print","quantity":7,"unitPrice":9.5}]')",
            "2024-06-02 00:00:00");
    // P1 adds up S1 and S2: 2 + 3 = 5 pieces in 2 checkouts, 5 * 9.5 = 47.5. The abandoned S3, S4
    // without packages and S5 on the next day contribute nothing.
    EXPECT_EQ(db->packageSummary(kDay),
              (std::vector<PackageSummaryEntry>{{"P1", "Print", 5, 2, 47.5}, {"P2", "Mug", 1, 1, 15.0}}));
}

TEST_F(DatabaseBehaviourAnalyticsTest, MerchStatsAlwaysAnswerThreeRows) {
    const std::vector<MerchStat> zeros{{"Checkout nudge", 0, 0, 0.0}, {"Suggested add-ons", 0, 0, 0.0},
                                       {"Premium backgrounds", 0, 0, 0.0}};
    EXPECT_EQ(db->merchStats(kDay), zeros);
    event("upsell_accepted", "value", "4.0");
    event("upsell_shown", "value", "NULL");
    event("upsell_shown", "value", "NULL");
    event("nudge_shown", "value", "NULL");
    event("unlock_accepted", "value", "2.5", "2024-06-02 00:00:00");
    // Suggested add-ons were shown twice and accepted once for 4.0. The unlock is stamped at the
    // next midnight, so it changes no row.
    EXPECT_EQ(db->merchStats(kDay), (std::vector<MerchStat>{{"Checkout nudge", 1, 0, 0.0}, {"Suggested add-ons", 2, 1, 4.0},
                                                            {"Premium backgrounds", 0, 0, 0.0}}));
    // A day without its leading zeros matches no events, yet the three rows still come back.
    EXPECT_EQ(db->merchStats("2024-6-1"), zeros);
}

TEST_F(DatabaseBehaviourAnalyticsTest, CartBehaviourCountsChangesAndDecreases) {
    EXPECT_EQ(db->cartBehavior(kDay), CartBehaviorStat{});
    event("cart_qty_change", "session_id, value", "'S1', 1");
    event("cart_qty_change", "session_id, value", "'S1', -1");
    event("cart_qty_change", "session_id, value", "'S1', -2");
    event("cart_qty_change", "session_id, value", "'S2', 2");
    event("add_to_cart", "session_id, value", "'S3', -1");
    // Four quantity changes from two sessions, two of them negative and both by S1. The
    // add_to_cart event has a negative value too but is no quantity change; counted, it would make
    // five and three.
    EXPECT_EQ(db->cartBehavior(kDay), (CartBehaviorStat{1, 2, 4, 2}));
}

TEST_F(DatabaseBehaviourAnalyticsTest, EmailInsightSplitsSessionsByASameDayContact) {
    EXPECT_EQ(db->emailInsight(kDay), EmailInsight{});
    query("INSERT INTO sessions (session_id, code, outcome, order_total, started_at) VALUES "
          "('S1', 'A', 'purchased', 20.0, '2024-06-01 09:00:00'),"
          "('S2', 'A', 'browsing', NULL, '2024-06-01 23:59:59'),"
          "('S3', 'B', 'purchased', 10.0, '2024-06-01 10:00:00'),"
          "('S4', 'C', 'purchased', 30.0, '2024-06-01 11:00:00'),"
          "('S5', 'A', 'purchased', 99.0, '2024-06-02 00:00:00');"
          "INSERT INTO contacts (code, created_at) VALUES ('A', '2024-06-01 20:00:00'), ('A', '2024-06-01 21:00:00'),"
          "('C', '2024-05-31 23:59:59');");
    // Only A has a contact that day, since C's is one second too early. A's sessions are S1 and
    // S2: 1 purchase, average 20. The others are S3 and S4: 2 purchases, average (10 + 30) / 2 =
    // 20. Each side has 2 sessions. A's two contacts must not double its sessions, and a contact
    // left after the session began still counts.
    EXPECT_EQ(db->emailInsight(kDay), (EmailInsight{1, 20.0, 2, 20.0, 2, 2}));
}

}  // namespace
}  // namespace mevo
