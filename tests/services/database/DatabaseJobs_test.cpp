/*
 * Runs local print jobs, their items and orders through a real DatabaseService and checks the
 * stored rows from outside with the sqlite3 tool, so a mistake in the service's reading cannot
 * hide one in its writing. SetUp opens the service first because opening creates the tables that
 * the queries need. Tests also use the tool to plant rows, change dates and add triggers. A
 * refused write shows up in the log, not as an exception, so those tests start a LogCapture before
 * the write and then check both the log and the rows.
 */
#include <gtest/gtest.h>

#include "services/database/DatabaseFixture.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using testing::LogCapture;

class DatabaseJobsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }

    // Derives package, template and image from the job id, so J2 gets PKG-J2, templates/J2.xml and
    // images/J2.jpg. Later expectations spell out these values, so changing a pattern here breaks
    // them.
    void localJob(const std::string& jobId, const std::string& code, const std::string& plu = "PLU") {
        db->recordLocalJob(jobId, code, "K1", "PKG-" + jobId, plu, "templates/" + jobId + ".xml", "images/" + jobId + ".jpg");
    }

    // Keeps the order of the result, so one comparison checks both which jobs came back and how
    // they were sorted.
    static std::vector<std::string> ids(const std::vector<JobRecord>& jobs) {
        std::vector<std::string> out;
        for (const auto& job : jobs) out.push_back(job.jobId);
        return out;
    }

    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseJobsTest, LocalJobRowsHoldTheWrittenValues) {
    db->recordLocalJob("J1", "C1", "K7", "PKG1", "PLU1", "a/t.xml", "a/i.jpg");
    // An absent kiosk id is stored as the text Unknown, not as NULL.
    db->recordLocalJob("J2", "C2", std::nullopt, "PKG2", "PLU2", "b/t.xml", "b/i.jpg");
    // The last column is 1 only when created_at is already in SQLite's own date and time form,
    // because datetime() would otherwise return a different text or NULL.
    EXPECT_EQ(query("SELECT job_id, code, kiosk_id, source, status, order_id IS NULL, completed_at IS NULL, "
                    "remote_route IS NULL, created_at = datetime(created_at) FROM print_jobs ORDER BY id;"),
              "J1|C1|K7|local|created|1|1|1|1\nJ2|C2|Unknown|local|created|1|1|1|1");
    EXPECT_EQ(query("SELECT job_id, package_id, plu_code, template_path, image_path, quantity FROM job_items ORDER BY id;"),
              "J1|PKG1|PLU1|a/t.xml|a/i.jpg|1\nJ2|PKG2|PLU2|b/t.xml|b/i.jpg|1");

    // The newest job comes first, so J1, written first, is at index 1. Its JSON has no keys for
    // the order id or completion time, which are absent. The creation time is copied from the
    // record because it depends on the clock.
    const auto jobs = db->recentJobs(10);
    ASSERT_EQ(jobs.size(), 2u);
    const auto& job = jobs[1];
    EXPECT_EQ(job.toJson(), nlohmann::json::parse(R"({"jobId":"J1","code":"C1","kioskId":"K7","source":"local",
        "status":"created","createdAt":")" + job.createdAt + R"("})"));
    EXPECT_EQ(job.createdAt.size(), 19u);
}

TEST_F(DatabaseJobsTest, ASecondJobWithTheSameIdKeepsTheFirstJobsRowsAndIsLogged) {
    localJob("J1", "C1", "FIRST");
    LogCapture log;
    // The job row is refused, and the item must then be skipped as well. The foreign key would not
    // stop it, since a J1 row exists, and J1 would end up with the second job's item.
    db->recordLocalJob("J1", "C2", "K2", "PKG-other", "SECOND", "other.xml", "other.jpg");
    EXPECT_NE(log.text().find("ERROR DATABASE recordLocalJob step: UNIQUE constraint failed: print_jobs.job_id"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(query("SELECT job_id, code FROM print_jobs;"), "J1|C1");
    EXPECT_EQ(query("SELECT job_id, plu_code FROM job_items;"), "J1|FIRST");
}

TEST_F(DatabaseJobsTest, RecentJobsFiltersBySourceNewestFirstWithinTheLimit) {
    localJob("L1", "C");
    // Planted between two local jobs, so the insertion order is L1, R1, R2, R3, L2. These rows can
    // all carry the same second in created_at, so the time alone cannot give the order expected
    // below.
    query("INSERT INTO print_jobs (job_id, source) VALUES ('R1', 'remote'), ('R2', 'remote'), ('R3', 'remote');");
    localJob("L2", "C");

    EXPECT_EQ(ids(db->recentJobs(10)), (std::vector<std::string>{"L2", "R3", "R2", "R1", "L1"}));
    // The source filter has to apply before the limit. Taking the newest two first would give L2
    // and R3, and leave just R3.
    EXPECT_EQ(ids(db->recentJobs(2, "remote")), (std::vector<std::string>{"R3", "R2"}));
    EXPECT_EQ(ids(db->recentJobs(10, "local")), (std::vector<std::string>{"L2", "L1"}));
    EXPECT_TRUE(db->recentJobs(0).empty());
    // A 32-bit binding would make this limit 1.
    EXPECT_EQ(db->recentJobs((std::int64_t{1} << 32) + 1).size(), 5u);
}

TEST_F(DatabaseJobsTest, SearchTextsAreValuesNeverStatementText) {
    localJob("2024-06-01_10-00-00.000", "abc123");
    localJob("2024-06-01_11-00-00.000", "O'Neil");
    localJob("2024-06-01_12-00-00.000", "say \"cheese\"");
    localJob("2024-06-01_13-00-00.000", "50%off");
    localJob("2024-06-01_14-00-00.000", "a;b");
    // Gives the oldest job an order id, so the search for ord-xyz can find it by a text that is in
    // neither its job id nor its code.
    db->recordLocalOrder("ORD-XYZ", {{"2024-06-01_10-00-00.000", "PKG"}});
    const std::vector<std::string> all{"2024-06-01_14-00-00.000", "2024-06-01_13-00-00.000", "2024-06-01_12-00-00.000",
                                       "2024-06-01_11-00-00.000", "2024-06-01_10-00-00.000"};

    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Each text is searched on its own against the same five jobs. An empty expected list means
    // the text was looked for literally and found nowhere, and the empty text matches every job.
    const Case cases[] = {
        {"ABC", {"2024-06-01_10-00-00.000"}},  // capitals find small letters
        {"ord-xyz", {"2024-06-01_10-00-00.000"}},
        {"11-00", {"2024-06-01_11-00-00.000"}},
        {"'", {"2024-06-01_11-00-00.000"}},
        {"O'Neil", {"2024-06-01_11-00-00.000"}},
        {"\"cheese\"", {"2024-06-01_12-00-00.000"}},
        {";", {"2024-06-01_14-00-00.000"}},
        {"' OR 1=1 --", {}},
        {"'; DROP TABLE print_jobs; --", {}},
        {"\"); DELETE FROM job_items; --", {}},
        {"%", all},  // LIKE wildcards keep their meaning, inside the bound value
        {"_", all},
        {"50%", {"2024-06-01_13-00-00.000"}},
        {"", all},
        {"nothing like it", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ids(db->searchJobs(c.text, 100)), c.expected);
    }
    EXPECT_EQ(ids(db->searchJobs("2024", 2)).size(), 2u);
    // Counted after all the searches, so a statement smuggled in by one of the texts would show as
    // missing rows.
    EXPECT_EQ(query("SELECT (SELECT count(*) FROM print_jobs), (SELECT count(*) FROM job_items);"), "5|5");
}

TEST_F(DatabaseJobsTest, JobItemsForJobsMapsEachJobToItsFirstItem) {
    EXPECT_TRUE(db->jobItemsForJobs({}).empty());
    localJob("J1", "C", "FIRST");
    localJob("J2", "C", "ONLY");
    // J1 gets a second item, and BARE is a job with no item at all.
    query("INSERT INTO job_items (job_id, plu_code, quantity) VALUES ('J1', 'SECOND', 3);"
          "INSERT INTO print_jobs (job_id) VALUES ('BARE');");

    // Five ids yield two entries: the repeated J1 counts once, and BARE and UNKNOWN are left out
    // instead of being mapped to an empty item.
    const auto items = db->jobItemsForJobs({"J1", "J2", "BARE", "UNKNOWN", "J1"});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at("J1").pluCode, "FIRST");
    EXPECT_EQ(items.at("J1").packageId, "PKG-J1");
    EXPECT_EQ(items.at("J2").pluCode, "ONLY");

    // Unlike the map, this returns every item of the job, oldest first. The planted item named no
    // template, so it reads back as an empty text.
    const auto all = db->jobItems("J1");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].pluCode, "SECOND");
    EXPECT_EQ(all[1].quantity, 3);
    EXPECT_EQ(all[1].templatePath, "");
    EXPECT_TRUE(db->jobItems("UNKNOWN").empty());
}

TEST_F(DatabaseJobsTest, JobItemsForJobsAnswersMoreIdsThanOneStatementMayCarry) {
    // SQLite's default allows 32,766 parameters per statement.
    query("INSERT INTO print_jobs (job_id) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
          "SELECT 'J' || i FROM n;"
          "INSERT INTO job_items (job_id, plu_code) SELECT job_id, 'P' || id FROM print_jobs;"
          "INSERT INTO job_items (job_id, plu_code) SELECT job_id, 'later' FROM print_jobs;");
    std::vector<std::string> jobIds;
    // Counts down, so J1 is the 40,000th id in the list and lies beyond what a single statement
    // could carry. Each job also has a second item with the code later, which must not replace the
    // first one even when the answer is gathered in several parts.
    for (int i = 40000; i >= 1; --i) jobIds.push_back("J" + std::to_string(i));
    const auto items = db->jobItemsForJobs(jobIds);
    ASSERT_EQ(items.size(), 40000u);
    EXPECT_EQ(items.at("J1").pluCode, "P1");
    EXPECT_EQ(items.at("J32767").pluCode, "P32767");
    EXPECT_EQ(items.at("J40000").pluCode, "P40000");
}

TEST_F(DatabaseJobsTest, ReprintItemsAreTheCodesJobsOfThatDayNewestFirst) {
    localJob("J1", "C1", "A");
    localJob("J2", "C1", "B");
    localJob("J3", "C2", "C");
    localJob("J4", "C1", "D");
    query("UPDATE print_jobs SET created_at = '2001-02-03 04:05:06' WHERE job_id = 'J4';");
    // The day is read from a stored row, so it follows the same clock and time zone as created_at.
    const auto today = query("SELECT date(created_at) FROM print_jobs WHERE job_id = 'J1';");

    // J3 belongs to another code and J4 to another day, which leaves J2 and J1.
    const auto items = db->reprintItems("C1", today);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (ReprintItem{"J2", "PKG-J2", "B", "templates/J2.xml", "images/J2.jpg"}));
    EXPECT_EQ(items[1].jobId, "J1");
    ASSERT_EQ(db->reprintItems("C1", "2001-02-03").size(), 1u);
    EXPECT_TRUE(db->reprintItems("C1", "2001-02-04").empty());
}

TEST_F(DatabaseJobsTest, PurchasedPLUsAreDistinctNonEmptyAndAtMostTwenty) {
    // 25 jobs modulo 22 give 22 different codes, with PLU0 to PLU2 used twice. That is enough to
    // test both the removal of repeats and the cap of twenty.
    for (int i = 0; i < 25; ++i) localJob("J" + std::to_string(i), "C1", "PLU" + std::to_string(i % 22));
    localJob("EMPTY", "C1", "");
    localJob("OTHER", "C2", "ELSEWHERE");
    const auto codes = db->purchasedPLUs("C1");
    EXPECT_EQ(codes.size(), 20u);
    // A set drops repeats, so equal sizes prove there were none. Which twenty of the 22 codes come
    // back is left open.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
    for (const auto& code : codes) {
        EXPECT_FALSE(code.empty());
        EXPECT_NE(code, "ELSEWHERE");
    }
    EXPECT_TRUE(db->purchasedPLUs("NONE").empty());
}

TEST_F(DatabaseJobsTest, RecordOrderKeepsTheFirstRowOfAnOrderId) {
    // The amounts add up: 10.5 less 1.5 plus 0.75 is 9.75. The second call reuses O1 with
    // different values, none of which may reach the row.
    db->recordOrder("O1", "C1", "K1", "local", 3, OrderInfo{10.5, 1.5, 0.75, 9.75, "SUMMER", "card"});
    db->recordOrder("O1", "C9", "K9", "local", 9, OrderInfo{99, 0, 0, 99, std::nullopt, "cash"});
    // Without order details the amounts become 0, the promo code NULL and the payment method an
    // empty text.
    db->recordOrder("O2", "C2", std::nullopt, "local", 1, std::nullopt);
    EXPECT_EQ(query("SELECT order_id, code, kiosk_id, source, item_count, subtotal, discount, tax, total, "
                    "ifnull(promo_code, 'NULL'), payment_method FROM orders ORDER BY id;"),
              "O1|C1|K1|local|3|10.5|1.5|0.75|9.75|SUMMER|card\nO2|C2|Unknown|local|1|0.0|0.0|0.0|0.0|NULL|");
}

TEST_F(DatabaseJobsTest, RecordLocalOrderLinksOnlyTheListedJobs) {
    localJob("J1", "C");
    localJob("J2", "C");
    localJob("J3", "C");
    LogCapture log;
    // An empty list links nothing. In the next call MISSING matches no job, which is not an error
    // and does not keep J1 and J3 from being linked.
    db->recordLocalOrder("ORD-1", {});
    db->recordLocalOrder("ORD-1", {{"J1", "P"}, {"J3", "P"}, {"MISSING", "P"}});
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    EXPECT_EQ(query("SELECT job_id, ifnull(order_id, '-') FROM print_jobs ORDER BY id;"), "J1|ORD-1\nJ2|-\nJ3|ORD-1");
    const auto jobs = db->recentJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].orderId, std::optional<std::string>("ORD-1"));
    // Six fields that every job here has, plus orderId now that the job is linked.
    EXPECT_EQ(jobs[0].toJson().size(), 7u);
}

TEST_F(DatabaseJobsTest, AFailingCommitRollsBackAndLaterWritesStillLand) {
    localJob("J1", "C");
    // Every link of a job to an order now breaks a deferred foreign key, found only at COMMIT.
    query("CREATE TABLE audit (job_id TEXT REFERENCES print_jobs(job_id) DEFERRABLE INITIALLY DEFERRED);"
          "CREATE TRIGGER audit_links AFTER UPDATE ON print_jobs BEGIN INSERT INTO audit VALUES ('no such job'); END;");
    LogCapture log;
    // SQLite keeps a transaction open when COMMIT fails on a deferred key, so the service has to
    // roll back itself. Both the link and the trigger's audit row must then be gone.
    db->recordLocalOrder("ORD-1", {{"J1", "P"}});
    EXPECT_NE(log.text().find("ERROR DATABASE exec: FOREIGN KEY constraint failed"), std::string::npos) << log.text();
    EXPECT_EQ(query("SELECT ifnull(order_id, '-') FROM print_jobs; SELECT count(*) FROM audit;"), "-\n0");

    // Left inside the failed transaction, this job would never reach the file.
    localJob("J2", "C");
    // The tool has its own connection and sees committed rows only, so finding J2 proves that its
    // write was committed.
    EXPECT_EQ(query("SELECT group_concat(job_id, ',') FROM print_jobs;"), "J1,J2");
    EXPECT_EQ(query("SELECT count(*) FROM job_items WHERE job_id = 'J2';"), "1");
}

}  // namespace
}  // namespace mevo
