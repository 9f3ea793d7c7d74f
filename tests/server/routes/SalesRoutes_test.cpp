/*
 * Exercises the job and sales report routes over HTTP against a database that each test first
 * fills, either through the service's own recording call or with direct SQL where a column needs a
 * chosen value. Replies are mostly compared as parsed JSON, but key order and spacing are checked
 * on the raw text, because parsing discards both. The exact row counts and lists hold only if a
 * test starts with no jobs in the database.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/routes/DatabaseRouteServer.h"
#include "server/routes/LocalDays.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

class SalesRoutesTest : public DatabaseRouteTest {
protected:
    // `count` local jobs J001... of kiosk K1 and code C<i>, each with one item, inserted in order.
    void seedLocalJobs(int count) {
        // The recursive query counts from 1 up to count, and the padded id keeps text order equal
        // to number order up to 999: i = 7 gives J007 with code C7. The first row is produced
        // before the limit is tested, so count must be at least 1. Source is left to the column's
        // default.
        query("INSERT INTO print_jobs (job_id, code, kiosk_id) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
              "FROM n WHERE i < " + std::to_string(count) + ") SELECT printf('J%03d', i), 'C' || i, 'K1' FROM n");
    }
    // Keeps the order of the reply, so comparing the result checks sorting as well as content. A
    // row without jobId makes at() throw and fails the test.
    std::vector<std::string> jobIds(const ParsedReply& reply) {
        std::vector<std::string> ids;
        for (const auto& job : bodyOf(reply)) ids.push_back(job.at("jobId"));
        return ids;
    }
};

TEST_F(SalesRoutesTest, JobHistoryIsCompactNewestFirstWithJobIdFirst) {
    database().recordLocalJob("2025-03-05_10-00-00.000", "AB12", "K1", "P1", "PLU1", "t.psd", "a.jpg");
    // The later job also carries markup in its code and has no kiosk, to show that the code comes
    // back unescaped and the missing kiosk reads as Unknown.
    database().recordLocalJob("2025-03-05_10-00-01.000", "<b>x</b>", std::nullopt, "P2", "PLU2", "t.psd", "b.jpg");
    const auto reply = server.get("/jobs/history");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->header("Content-Type"), "application/json");
    EXPECT_EQ(reply->header("Access-Control-Allow-Origin"), "*");
    // Compared as raw text, since the parsed object sorts its keys and would hide that jobId comes
    // first.
    EXPECT_TRUE(reply->body.starts_with(R"([{"jobId":"2025-03-05_10-00-01.000","code":"<b>x</b>","kioskId":"Unknown",)"))
        << reply->body;
    // No line break and no space after a colon means compact output. The second check works only
    // while no value holds a colon followed by a space.
    EXPECT_EQ(reply->body.find('\n'), std::string::npos);
    EXPECT_EQ(reply->body.find(": "), std::string::npos);
    EXPECT_EQ(jobIds(*reply), (std::vector<std::string>{"2025-03-05_10-00-01.000", "2025-03-05_10-00-00.000"}));
    EXPECT_FALSE(bodyOf(*reply)[0].contains("orderId"));  // absent, not null
}

TEST_F(SalesRoutesTest, JobHistoryLimitReadsAsADecimalCount) {
    // Sixty rows are more than the default of 50, so falling back to the default (50) can be told
    // apart from having no limit (60).
    seedLocalJobs(60);
    // Text that is not a whole number, or is too large, falls back to 50; 2147483648 is one above
    // the largest signed 32-bit value. Zero is honoured and gives no rows, while -1 lifts the
    // limit and gives all 60. An encoded leading space also counts as malformed.
    const struct {
        const char* query;
        std::size_t rows;
    } cases[] = {
        {"", 50},        {"?limit=abc", 50}, {"?limit=", 50},   {"?limit=99999999999", 50}, {"?limit=2147483648", 50},
        // A raw "+" in a query is a space: only an encoded one is a sign.
        {"?limit=%2B10", 10}, {"?limit=+10", 50}, {"?limit=3", 3}, {"?limit=0", 0},   {"?limit=-1", 60},          {"?limit=1.5", 50},
        {"?limit=%2010", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto reply = server.get(std::string("/jobs/history") + c.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(bodyOf(*reply).size(), c.rows);
    }
    // The limit is applied after sorting, so it keeps the rows inserted last.
    EXPECT_EQ(jobIds(*server.get("/jobs/history?limit=2")), (std::vector<std::string>{"J060", "J059"}));
}

TEST_F(SalesRoutesTest, JobHistorySourceMatchesExactly) {
    seedLocalJobs(2);
    // Written with direct SQL to set the source, status and route of a remote job. Being inserted
    // last, it heads the unfiltered list.
    query("INSERT INTO print_jobs (job_id, code, kiosk_id, source, status, remote_route) "
          "VALUES ('R1', 'RC', 'remote', 'remote', 'processed', 'pickup')");
    // An empty source is still a filter and matches nothing; only leaving the parameter out
    // returns both kinds. Case matters too, so Remote does not find remote.
    const struct {
        const char* query;
        std::vector<std::string> ids;
    } cases[] = {
        {"?source=remote", {"R1"}}, {"?source=Remote", {}}, {"?source=", {}}, {"?source=local", {"J002", "J001"}},
        {"", {"R1", "J002", "J001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto reply = server.get(std::string("/jobs/history") + c.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(jobIds(*reply), c.ids);
    }
    EXPECT_EQ(bodyOf(*server.get("/jobs/history?source=remote"))[0].at("remoteRoute"), "pickup");
}

TEST_F(SalesRoutesTest, JobSearchBindsTheTextAndKeepsLikeWildcards) {
    seedLocalJobs(3);
    // Gives one job an order id, so that a search can hit a column other than the job id or code.
    query("UPDATE print_jobs SET order_id = 'ORD-7' WHERE job_id = 'J002'");
    // The first query decodes to a quote followed by OR 1=1 and a comment mark; it finds nothing
    // because it is compared as plain text. An encoded percent sign matches every job, the
    // underscore in J00_ stands for any one character, and ord-7 finds ORD-7 because letter case
    // is ignored.
    const struct {
        const char* query;
        std::vector<std::string> ids;
    } cases[] = {
        {"?q=%27%20OR%201%3D1%20--", {}}, {"?q=%25", {"J003", "J002", "J001"}}, {"?q=ord-7", {"J002"}},
        {"?q=C3", {"J003"}},               {"?q=J00_", {"J003", "J002", "J001"}}, {"?q=nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto reply = server.get(std::string("/jobs/search") + c.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->header("Content-Type"), "application/json");
        EXPECT_EQ(jobIds(*reply), c.ids);
    }
    // An empty text is refused like a missing one and does not turn into a search that matches
    // everything.
    for (const std::string path : {"/jobs/search", "/jobs/search?q="}) {
        const auto reply = server.get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(errorOf(*reply), "Missing 'q' parameter");
    }
}

TEST_F(SalesRoutesTest, JobItemsAreCompactInDeclarationOrder) {
    database().recordLocalJob("J1", "AB12", "K1", "P1", "PLU1", "t.psd", "a.jpg");
    const auto reply = server.get("/jobs/J1/items");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The exact text pins the key order, which is not alphabetical, and the quantity of 1 that the
    // recording call was never given.
    EXPECT_EQ(reply->body,
              R"([{"packageId":"P1","pluCode":"PLU1","templatePath":"t.psd","imagePath":"a.jpg","quantity":1}])");
    // An unknown job yields an empty list, not an error object.
    EXPECT_EQ(server.get("/jobs/UNKNOWN/items")->body, "[]");
}

TEST_F(SalesRoutesTest, PurchasedPackagesArePrettyWithSortedKeys) {
    database().recordLocalJob("J1", "AB12", "K1", "P1", "PLU1", "t.psd", "a.jpg");
    // Same code but an empty PLU, which must be left out of the list.
    database().recordLocalJob("J2", "AB12", "K1", "P2", "", "t.psd", "b.jpg");
    const auto reply = server.get("/jobs/packages?code=AB12");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(bodyOf(*reply), json({{"pluCodes", {"PLU1"}}}));
    // A line break is the sign of indented output, unlike the compact job lists.
    EXPECT_NE(reply->body.find('\n'), std::string::npos);
    for (const std::string path : {"/jobs/packages", "/jobs/packages?code="}) {
        const auto refused = server.get(path);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400);
        EXPECT_EQ(errorOf(*refused), "Missing 'code' parameter");
    }
}

TEST_F(SalesRoutesTest, SalesOfADayComeInFourSortedLists) {
    // Three sales across two kiosks and two products: K1 sold P1, K2 sold P1 and P2. That gives K2
    // two and K1 one, P1 two in total, and three distinct pairs of kiosk and product.
    database().recordLocalJob("J1", "AB12", "K1", "P1", "PLU1", "t.psd", "a.jpg");
    database().recordLocalJob("J2", "AB13", "K2", "P1", "PLU1", "t.psd", "b.jpg");
    database().recordLocalJob("J3", "AB13", "K2", "P2", "PLU2", "t.psd", "c.jpg");
    const auto reply = server.get("/analytics/sales");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const auto body = bodyOf(*reply);
    EXPECT_EQ(body.at("date"), localDay());
    // The larger count comes first, although K1 was recorded first.
    EXPECT_EQ(body.at("byKiosk"), json::parse(R"([{"kiosk":"K2","count":2},{"kiosk":"K1","count":1}])"));
    EXPECT_EQ(body.at("totals"), json::parse(R"([{"source":"local","count":3}])"));
    EXPECT_EQ(body.at("byProduct")[0], json::parse(R"({"plu":"PLU1","packageId":"P1","count":2})"));
    EXPECT_EQ(body.at("byKioskAndProduct").size(), 3u);
    // Key order is read from the raw text. The closing quote in each search keeps byKiosk from
    // matching byKioskAndProduct, and the at() calls above have already shown that the keys exist.
    const auto& text = reply->body;
    EXPECT_LT(text.find("\"byKiosk\""), text.find("\"byKioskAndProduct\""));
    EXPECT_LT(text.find("\"byKioskAndProduct\""), text.find("\"byProduct\""));
    EXPECT_LT(text.find("\"byProduct\""), text.find("\"date\""));
    EXPECT_LT(text.find("\"date\""), text.find("\"totals\""));

    // The date is decoded and echoed without being checked as a date, so text that is no day gives
    // four empty lists just like a day without sales.
    for (const auto& [query, day] : {std::pair<std::string, std::string>{"2001-01-01", "2001-01-01"}, {"not%20a%20day", "not a day"}}) {
        SCOPED_TRACE(day);
        const auto empty = server.get("/analytics/sales?date=" + query);
        ASSERT_TRUE(empty);
        EXPECT_EQ(bodyOf(*empty), json({{"date", day}, {"byKiosk", json::array()}, {"byProduct", json::array()},
                                        {"byKioskAndProduct", json::array()}, {"totals", json::array()}}));
    }
}

TEST_F(SalesRoutesTest, DailyTotalsDefaultToTheWeekBeforeToday) {
    database().recordLocalJob("J1", "AB12", "K1", "P1", "PLU1", "t.psd", "a.jpg");
    // Only the source is given, so the day comes from the table's defaults; the job has to count
    // as today's for the totals below.
    query("INSERT INTO print_jobs (job_id, source) VALUES ('R1', 'remote')");
    const auto today = localDay();
    const auto weekAgo = localDay(7);
    // Each bound has its own default. With end=2001-01-01 the start stays a week before today, not
    // a week before that end, so the range is reversed and holds no days. Days without jobs are
    // left out: the default range lists just today, with one local and one remote job.
    const struct {
        std::string query;
        json expected;
    } cases[] = {
        {"", {{"startDate", weekAgo}, {"endDate", today}, {"days", {{{"date", today}, {"local", 1}, {"remote", 1}}}}}},
        {"?end=" + today, {{"startDate", weekAgo}, {"endDate", today}, {"days", {{{"date", today}, {"local", 1}, {"remote", 1}}}}}},
        {"?end=2001-01-01", {{"startDate", weekAgo}, {"endDate", "2001-01-01"}, {"days", json::array()}}},
        {"?start=" + today, {{"startDate", today}, {"endDate", today}, {"days", {{{"date", today}, {"local", 1}, {"remote", 1}}}}}},
        {"?start=2001-01-01&end=2001-01-02", {{"startDate", "2001-01-01"}, {"endDate", "2001-01-02"}, {"days", json::array()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto reply = server.get("/analytics/daily" + c.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(bodyOf(*reply), c.expected);
    }
}

}  // namespace
}  // namespace mevo::testing
