/*
 * Checks the daily and per-code sales figures of DatabaseService against rows with hand-picked
 * timestamps. SetUp opens the database before each test body, then the helpers insert jobs, orders
 * and events as raw SQL through the fixture's query(), and the test compares whole result structs.
 * Writing the rows directly lets a test put them one second either side of midnight, which is how
 * the day limits are pinned down.
 */
#include <gtest/gtest.h>

#include "services/database/DatabaseFixture.h"

namespace mevo {
namespace {

class DatabaseSalesAnalyticsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }

    // A job with one item, stored at `stamp`.
    void job(const std::string& jobId, const std::string& kiosk, const std::string& source, const std::string& plu,
             const std::string& packageId, const std::string& stamp) {
        query("INSERT INTO print_jobs (job_id, kiosk_id, source, created_at) VALUES ('" + jobId + "', '" + kiosk + "', '" +
              source + "', '" + stamp + "');"
              "INSERT INTO job_items (job_id, plu_code, package_id) VALUES ('" + jobId + "', '" + plu + "', '" + packageId +
              "');");
    }
    void order(const std::string& orderId, const std::string& code, const std::string& kiosk, double total,
               const std::string& stamp) {
        // Subtotal, discount and tax derive from `total`, so a summary can be worked out by hand:
        // a total of 10 stores subtotal 11, discount 1 and tax 0.5. The tax is not part of the
        // total here.
        query("INSERT INTO orders (order_id, code, kiosk_id, subtotal, discount, tax, total, created_at) VALUES ('" + orderId +
              "', '" + code + "', '" + kiosk + "', " + std::to_string(total + 1) + ", 1.0, 0.5, " + std::to_string(total) +
              ", '" + stamp + "');");
    }
    void events(const std::string& type, const std::string& code, int count, const std::string& stamp) {
        for (int i = 0; i < count; ++i) {
            // `code` goes into the SQL without added quotes, so the caller passes a complete SQL
            // literal: "'A'" for text, "''" for an empty code, "NULL" for none.
            query("INSERT INTO kiosk_events (event_type, code, created_at) VALUES ('" + type + "', " + code + ", '" + stamp +
                  "');");
        }
    }

    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseSalesAnalyticsTest, ADayWithoutOrdersAnswersZeros) {
    // Midnight belongs to the day it starts, so this order must not show up in the figures for
    // 2024-06-01.
    order("O1", "A", "K1", 10, "2024-06-02 00:00:00");
    const auto summary = db->revenueSummary("2024-06-01");
    EXPECT_EQ(summary, RevenueSummary{});
    EXPECT_TRUE(db->revenueByKiosk("2024-06-01").empty());
    EXPECT_TRUE(db->printsByKiosk("2024-06-01").empty());
}

TEST_F(DatabaseSalesAnalyticsTest, RevenueSumsTheDaysOrders) {
    order("O1", "A", "K1", 10, "2024-06-01 00:00:00");
    order("O2", "B", "K2", 30, "2024-06-01 23:59:59");
    order("O3", "C", "K1", 5, "2024-06-01 12:00:00");
    // One second before the day begins: absent from the day's summary, but present in the by-day
    // list below.
    order("O4", "C", "K1", 99, "2024-05-31 23:59:59");
    // Three orders total 10 + 30 + 5 = 45, average 15. Each adds 1 discount, 0.5 tax and a
    // subtotal one above its total, giving 3, 1.5 and 48.
    EXPECT_EQ(db->revenueSummary("2024-06-01"), (RevenueSummary{3, 45.0, 15.0, 3.0, 1.5, 48.0}));
    // K2 leads with 30.0 against 15.0 although K1 has more orders, so rows are ranked by revenue.
    EXPECT_EQ(db->revenueByKiosk("2024-06-01"), (std::vector<KioskRevenue>{{"K2", 1, 30.0}, {"K1", 2, 15.0}}));
    EXPECT_EQ(db->revenueByDay("2024-05-01", "2024-06-30"),
              (std::vector<DayRevenue>{{"2024-05-31", 1, 99.0}, {"2024-06-01", 3, 45.0}}));
}

TEST_F(DatabaseSalesAnalyticsTest, PrintsByDayListOnlyDaysWithJobs) {
    job("J1", "K1", "local", "P1", "PKG", "2024-06-05 09:00:00");  // a Wednesday
    job("J2", "remote", "remote", "P1", "", "2024-06-05 10:00:00");
    job("J3", "K1", "local", "P1", "PKG", "2024-06-05 11:00:00");
    job("J4", "K1", "local", "P1", "PKG", "2024-06-10 11:00:00");
    // The pair 2, 1 is local jobs J1 and J3, then remote job J2. J4 falls one day past the end of
    // the range, and the other days get no row.
    EXPECT_EQ(db->printsByDay("2024-06-03", "2024-06-09"), (std::vector<DayPrintCount>{{"2024-06-05", 2, 1}}));
}

TEST_F(DatabaseSalesAnalyticsTest, PrintsCountJobsAndItemsPerKioskSourceAndProduct) {
    const std::string day = "2024-06-01";
    job("J1", "K1", "local", "P4X6", "PKG-A", day + " 09:00:00");
    job("J2", "K1", "local", "P4X6", "PKG-A", day + " 09:01:00");
    job("J3", "K1", "local", "P4X6", "PKG-A", day + " 09:02:00");
    job("J4", "K2", "local", "P5X7", "PKG-B", day + " 10:00:00");
    job("J5", "K1", "local", "P5X7", "PKG-B", day + " 10:30:00");
    job("R1", "remote", "remote", "P4X6", "", day + " 11:00:00");
    job("R2", "remote", "remote", "P4X6", "", day + " 11:00:00");
    job("R3", "remote", "remote", "P5X7", "", day + " 11:00:00");
    job("OLD", "K2", "local", "P5X7", "PKG-B", "2024-05-31 23:59:59");

    // K1 has J1, J2, J3 and J5. K2 keeps only J4, because OLD is from the day before. The highest
    // count comes first.
    EXPECT_EQ(db->printsByKiosk(day), (std::vector<KioskPrintCount>{{"K1", 4}, {"remote", 3}, {"K2", 1}}));
    auto sources = db->printsBySource(day);
    // Sorted here so that the check does not depend on the order in which the sources are
    // returned.
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.source < b.source; });
    EXPECT_EQ(sources, (std::vector<SourcePrintCount>{{"local", 5}, {"remote", 3}}));
    const auto products = db->printsByProduct(day);
    ASSERT_FALSE(products.empty());
    EXPECT_EQ(products.front(), (ProductPrintCount{"P4X6", "PKG-A", 3}));  // three jobs of one package count 3
    // A product is a PLU and package pair: P4X6 with PKG-A has 3, P5X7 with PKG-B has 2, and the
    // remote jobs without a package add P4X6 with 2 and P5X7 with 1. Two pairs tie at 2, so only
    // the first row is compared.
    EXPECT_EQ(products.size(), 4u);
    EXPECT_EQ(db->printsByKioskAndProduct(day),
              (std::vector<KioskProductPrintCount>{{"K1", "P4X6", 3}, {"K1", "P5X7", 1}, {"K2", "P5X7", 1},
                                                   {"remote", "P4X6", 2}, {"remote", "P5X7", 1}}));
}

TEST_F(DatabaseSalesAnalyticsTest, TheFunnelCountsEachStepAndZeroForMissingOnes) {
    events("search", "'A'", 4, "2024-06-01 10:00:00");
    events("checkout_abandon", "'A'", 1, "2024-06-01 23:59:59");
    events("image_view", "'A'", 7, "2024-06-02 00:00:00");
    // Searches fill the first field, image views the second and abandoned checkouts the last.
    // Steps without events stay 0.
    EXPECT_EQ(db->conversionFunnel("2024-06-01"), (ConversionFunnel{4, 0, 0, 0, 0, 1}));
    EXPECT_EQ(db->conversionFunnel("2024-06-02"), (ConversionFunnel{0, 7, 0, 0, 0, 0}));
}

TEST_F(DatabaseSalesAnalyticsTest, TopCodesCountSearchesAndSameDayOrders) {
    const std::string day = "2024-06-01";
    events("search", "'A'", 5, day + " 10:00:00");
    events("search", "'B'", 2, day + " 10:00:00");
    events("search", "'C'", 1, day + " 10:00:00");
    // With 9 searches each, the empty and the NULL code would head the list if they were not left
    // out.
    events("search", "''", 9, day + " 10:00:00");
    events("search", "NULL", 9, day + " 10:00:00");
    // Views are not searches, so C must stay at 1.
    events("image_view", "'C'", 9, day + " 10:00:00");
    order("O1", "A", "K1", 10, day + " 12:00:00");
    // The next day's order does not count, which leaves A with 5 searches and 1 order.
    order("O2", "A", "K1", 10, "2024-06-02 00:00:00");
    EXPECT_EQ(db->topCodes(day, 20), (std::vector<CodeSearchCount>{{"A", 5, 1}, {"B", 2, 0}, {"C", 1, 0}}));
    EXPECT_EQ(db->topCodes(day, 2).size(), 2u);
}

TEST_F(DatabaseSalesAnalyticsTest, CodeActivityGathersACodeOverAllDays) {
    // An unknown code still answers a full record carrying the code itself, with zeros elsewhere.
    EXPECT_EQ(db->codeActivity("NEVER"), (CodeActivity{"NEVER", 0, 0, 0, 0, 0, 0, 0.0, 0, 0.0}));

    events("search", "'A'", 2, "2024-06-01 10:00:00");
    events("image_view", "'A'", 3, "2024-06-02 10:00:00");
    events("template_view", "'A'", 1, "2024-06-02 10:00:00");
    events("add_to_cart", "'A'", 2, "2024-06-02 10:00:00");
    events("remove_from_cart", "'A'", 1, "2024-06-02 10:00:00");
    events("search", "'B'", 4, "2024-06-02 10:00:00");
    order("O1", "A", "K1", 10, "2024-06-01 12:00:00");
    order("O2", "A", "K1", 12.5, "2024-06-03 12:00:00");
    // S3 has no duration: it counts as a session of A but not towards the average, so A gets 3
    // sessions and (20 + 40) / 2 = 30.0.
    query("INSERT INTO sessions (session_id, code, duration_seconds) VALUES ('S1', 'A', 20.0), ('S2', 'A', 40.0), "
          "('S3', 'A', NULL), ('S4', 'B', 99.0);");
    EXPECT_EQ(db->codeActivity("A"), (CodeActivity{"A", 2, 3, 1, 2, 1, 2, 22.5, 3, 30.0}));
}

}  // namespace
}  // namespace mevo
