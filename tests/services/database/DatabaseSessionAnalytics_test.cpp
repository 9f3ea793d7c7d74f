/*
 * Checks the session summary of one day and the CSV export of a range of days. Rows go in as raw
 * SQL, which allows NULLs, exact start times and awkward text. The summary is compared as a
 * struct, the export as one complete string, so column order, row order and line ends all count.
 */
#include <gtest/gtest.h>

#include "services/database/DatabaseFixture.h"

namespace mevo {
namespace {

class DatabaseSessionAnalyticsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }
    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseSessionAnalyticsTest, SessionSummaryAveragesOnlyWhatIsKnown) {
    // Asked before anything is inserted: a day without sessions answers the default summary, with
    // no failure from averaging nothing.
    EXPECT_EQ(db->sessionSummary("2024-06-01"), SessionSummary{});
    query("INSERT INTO sessions (session_id, code, outcome, started_at, duration_seconds, images_viewed, items_added, "
          "scan_count, scan_to_checkout_seconds) VALUES "
          "('S1', 'A', 'purchased', '2024-06-01 10:00:00', 10.0, 4, 2, 1, 8.0),"
          "('S2', 'B', 'browsing', '2024-06-01 23:59:59', NULL, 2, 0, 2, NULL),"
          "('S3', 'B', 'purchased', '2024-06-02 00:00:00', 50.0, 9, 9, 9, 40.0);");
    // S3 starts at the next midnight and is left out. S1 and S2 give averages of (4 + 2) / 2 = 3
    // images, 1 item and 1.5 scans. The NULLs of S2 are skipped rather than taken as 0, so
    // duration stays 10.0 and scan to checkout 8.0.
    EXPECT_EQ(db->sessionSummary("2024-06-01"), (SessionSummary{2, 10.0, 1, 0, 1, 3.0, 1.0, 1.5, 8.0}));
}

TEST_F(DatabaseSessionAnalyticsTest, SessionsExportAnswersTheHeaderAloneForAnEmptyRange) {
    const std::string header =
        "session_id,kiosk_id,code,started_at,ended_at,duration_seconds,outcome,images_viewed,items_added,items_removed,"
        "order_total,scan_count,scan_to_checkout_seconds";
    EXPECT_EQ(db->sessionsCSV("2024-06-01", "2024-06-30"), header);
}

TEST_F(DatabaseSessionAnalyticsTest, SessionsExportWritesOneLinePerSessionNewestFirst) {
    // S1 sits on the first instant of the range and S4 just past its last day. S1's stored
    // duration of 50 disagrees with its ten-second span on purpose of the check: the export must
    // give the column's value.
    query("INSERT INTO sessions (session_id, kiosk_id, code, started_at, ended_at, duration_seconds, outcome, images_viewed, "
          "items_added, items_removed, order_total, scan_count, scan_to_checkout_seconds) VALUES "
          "('S1', 'K1', 'A', '2024-06-01 00:00:00', '2024-06-01 00:00:10', 50, 'purchased', 3, 2, 1, 12.25, 1, 8.0),"
          "('S2', 'K2', 'B', '2024-06-02 09:00:00', NULL, NULL, 'browsing', 0, 0, 0, NULL, 0, NULL),"
          "('S3', 'Kiosk, east', 'say \"hi\"', '2024-06-02 23:59:59', NULL, NULL, 'line' || char(10) || 'break', 0, 0, 0, NULL, 2, NULL),"
          "('S4', 'K1', 'C', '2024-06-03 00:00:00', NULL, NULL, 'browsing', 0, 0, 0, NULL, 0, NULL),"
          "('S5', '=1+1', '+SUM(1,2)', '2024-06-02 10:00:00', NULL, -4, '@x', 0, 0, 0, -2.5, 0, NULL);");
    const std::string csv = db->sessionsCSV("2024-06-01", "2024-06-02");
    // NULLs become empty fields. Text such as =1+1 gets an apostrophe while the number -4 is
    // written -4.00 without one. The last row has no newline after it.
    EXPECT_EQ(csv,
              "session_id,kiosk_id,code,started_at,ended_at,duration_seconds,outcome,images_viewed,items_added,"
              "items_removed,order_total,scan_count,scan_to_checkout_seconds\n"
              "S3,\"Kiosk, east\",\"say \"\"hi\"\"\",2024-06-02 23:59:59,,,\"line\nbreak\",0,0,0,,2,\n"
              "S5,'=1+1,\"'+SUM(1,2)\",2024-06-02 10:00:00,,-4.00,'@x,0,0,0,-2.50,0,\n"
              "S2,K2,B,2024-06-02 09:00:00,,,browsing,0,0,0,,0,\n"
              "S1,K1,A,2024-06-01 00:00:00,2024-06-01 00:00:10,50.00,purchased,3,2,1,12.25,1,8.00");
}

}  // namespace
}  // namespace mevo
