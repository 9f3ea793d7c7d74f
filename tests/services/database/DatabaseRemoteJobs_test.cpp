/*
 * Records prints of remote orders through the service and checks the rows, look-ups, phone search
 * and deletion that follow from them. A remote print is one job row plus one item row, with the
 * print id as job id, and the two must be stored together or not at all. The set of processed
 * print ids is read from these rows, so a stray or missing row would change which prints count as
 * done. Local jobs are mixed in where a remote query or deletion must leave them alone.
 */
#include <gtest/gtest.h>

#include "models/RemotePrintJob.h"
#include "services/database/DatabaseFixture.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

class DatabaseRemoteJobsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }

    // Code and PLU follow from the print id, so P1 gets CODE-P1 and PLU-P1. Without a route of its
    // own the print takes the order's delivery method.
    static RemotePrintItem item(const std::string& printId, std::optional<RemotePrintRoute> route = std::nullopt) {
        RemotePrintItem out;
        out.printId = printId;
        out.code = "CODE-" + printId;
        out.pluCode = "PLU-" + printId;
        out.route = route;
        return out;
    }

    // Sets just the id and delivery method. Tests fill in further details themselves, and the rest
    // is stored as NULL.
    static RemotePrintJob order(const std::string& orderId, std::optional<RemotePrintRoute> delivery = std::nullopt) {
        RemotePrintJob job;
        job.orderId = orderId;
        job.deliveryMethod = delivery;
        return job;
    }

    void record(const RemotePrintJob& job, const RemotePrintItem& print) {
        db->recordRemoteJob(job, print, "/remote/" + print.printId + ".jpg");
    }

    static std::vector<std::string> ids(const std::vector<JobRecord>& jobs) {
        std::vector<std::string> out;
        for (const auto& job : jobs) out.push_back(job.jobId);
        return out;
    }

    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseRemoteJobsTest, RemoteRowsHoldTheOrdersDetailsAndTheEffectiveRoute) {
    auto full = order("ORD1", RemotePrintRoute::ship);
    full.account = "Acme";
    full.location = "Main";
    full.shipAddress = "1 Road";
    full.customerName = "Ann";
    full.customerPhone = "555";
    full.customerEmail = "ann@example.com";
    full.table = "T4";
    // Covers the three ways a route is chosen: P1's own vendor wins over the order's ship, P2 has
    // none and takes ship, and P3 has neither and becomes pickup.
    record(full, item("P1", RemotePrintRoute::vendor));
    record(full, item("P2"));
    record(order("ORD2"), item("P3"));

    // Remote rows are stored as already processed, with a completion time, while local ones start
    // as created without one. The kiosk id is the fixed text remote.
    EXPECT_EQ(query("SELECT job_id, order_id, code, kiosk_id, source, status, completed_at IS NOT NULL, remote_route, "
                    "ifnull(remote_account, '-'), ifnull(remote_location, '-'), ifnull(remote_ship_address, '-'), "
                    "ifnull(remote_customer_name, '-'), ifnull(remote_customer_phone, '-'), "
                    "ifnull(remote_customer_email, '-'), ifnull(remote_table, '-') FROM print_jobs ORDER BY id;"),
              "P1|ORD1|CODE-P1|remote|remote|processed|1|vendor|Acme|Main|1 Road|Ann|555|ann@example.com|T4\n"
              "P2|ORD1|CODE-P2|remote|remote|processed|1|ship|Acme|Main|1 Road|Ann|555|ann@example.com|T4\n"
              "P3|ORD2|CODE-P3|remote|remote|processed|1|pickup|-|-|-|-|-|-|-");
    EXPECT_EQ(query("SELECT job_id, package_id, plu_code, template_path, image_path, quantity FROM job_items ORDER BY id;"),
              "P1||PLU-P1||/remote/P1.jpg|1\nP2||PLU-P2||/remote/P2.jpg|1\nP3||PLU-P3||/remote/P3.jpg|1");

    const auto jobs = db->remoteJobs("ORD1");
    ASSERT_EQ(ids(jobs), (std::vector<std::string>{"P1", "P2"}));  // oldest first
    // The route is stored as text, so this checks that it can be turned back into the same value.
    EXPECT_EQ(jobs[0].route(), RemotePrintRoute(RemotePrintRoute::vendor));
    EXPECT_EQ(jobs[0].remoteTable, std::optional<std::string>("T4"));
    EXPECT_EQ(jobs[0].completedAt->size(), 19u);
    // Details the order did not have come back as absent, not as empty texts.
    EXPECT_EQ(db->remoteJobs("ORD2")[0].remoteAccount, std::nullopt);
    EXPECT_EQ(db->processedRemotePrintIds("ORD1"), (std::set<std::string>{"P1", "P2"}));
    EXPECT_TRUE(db->processedRemotePrintIds("NONE").empty());
}

TEST_F(DatabaseRemoteJobsTest, ARecordedPrintIdGainsNoSecondItem) {
    record(order("ORD1"), item("P1"));
    testing::LogCapture log;
    // The same print id arrives with another PLU and under another order, so any part of the
    // second write that got through would be visible.
    auto again = item("P1");
    again.pluCode = "OTHER";
    record(order("ORD2"), again);
    EXPECT_NE(log.text().find("ERROR DATABASE recordRemoteJob step: UNIQUE constraint failed"), std::string::npos)
        << log.text();
    EXPECT_EQ(query("SELECT job_id, plu_code FROM job_items;"), "P1|PLU-P1");
    EXPECT_EQ(query("SELECT order_id FROM print_jobs;"), "ORD1");
}

TEST_F(DatabaseRemoteJobsTest, ARefusedItemTakesItsJobRowWithIt) {
    // A job row standing alone would mark the print done without its image.
    query("CREATE TRIGGER refuse_items BEFORE INSERT ON job_items WHEN NEW.job_id = 'P2' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    testing::LogCapture log;
    // Records one print before the refused one and one after it. P3 must still be stored, which
    // shows that the failure of P2 did not leave a transaction open.
    record(order("ORD1"), item("P1"));
    record(order("ORD1"), item("P2"));
    record(order("ORD1"), item("P3"));
    EXPECT_EQ(log.count("ERROR DATABASE recordRemoteJob item step: refused"), 1) << log.text();
    EXPECT_EQ(query("SELECT job_id FROM print_jobs ORDER BY id;"), "P1\nP3");
    EXPECT_EQ(query("SELECT job_id FROM job_items ORDER BY id;"), "P1\nP3");
    // P2 is not among the processed ids, so it can still be recorded later.
    EXPECT_EQ(db->processedRemotePrintIds("ORD1"), (std::set<std::string>{"P1", "P3"}));
}

TEST_F(DatabaseRemoteJobsTest, RecentRemoteJobsByCreationPrefix) {
    record(order("ORD1"), item("P1"));
    record(order("ORD1"), item("P2"));
    record(order("ORD2"), item("P3"));
    db->recordLocalJob("L1", "C", "K", "P", "PLU", "t", "i");
    // Moves P1 to a day of its own, so the prefix 2001-02-03 picks it alone. An empty prefix
    // matches every creation time.
    query("UPDATE print_jobs SET created_at = '2001-02-03 10:00:00' WHERE job_id = 'P1';");

    EXPECT_EQ(ids(db->recentRemoteJobs("", 10)), (std::vector<std::string>{"P3", "P2", "P1"}));
    EXPECT_EQ(ids(db->recentRemoteJobs("", 2)), (std::vector<std::string>{"P3", "P2"}));
    EXPECT_EQ(ids(db->recentRemoteJobs("2001-02-03", 10)), (std::vector<std::string>{"P1"}));
    EXPECT_TRUE(db->recentRemoteJobs("1999", 10).empty());
    // The limit is 4294967297, whose low 32 bits are 1, so cutting it to 32 bits would return one
    // job instead of three.
    EXPECT_EQ(db->recentRemoteJobs("", (std::int64_t{1} << 32) + 1).size(), 3u);
    EXPECT_EQ(ids(db->recentJobs(10, "remote")), (std::vector<std::string>{"P3", "P2", "P1"}));
}

TEST_F(DatabaseRemoteJobsTest, SearchRemoteJobsMatchesTextsAndPhoneDigits) {
    auto dotted = order("ORD-100");
    // The two phone numbers are written in different styles. With the digits alone they are
    // 5551234567 and 15559876543, which is what makes a search independent of punctuation.
    dotted.customerName = "Ann O'Brien";
    dotted.customerPhone = "555.123.4567";
    dotted.customerEmail = "ann@example.com";
    record(dotted, item("P1"));
    auto plus = order("ORD-200");
    plus.customerName = "Bo_Lee";
    plus.customerPhone = "+1 (555) 987-6543";
    record(plus, item("P2"));
    record(order("ORD-300"), item("P3"));
    db->recordLocalJob("L1", "ORD-100", "K", "P", "PLU", "t", "i");  // local jobs never match

    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // For example, 555-987 with spaces around it becomes 555987, which is found inside
    // 15559876543. A text without digits, such as nobody, must skip the phone comparison, because
    // an empty digit string would be contained in every number. Blank texts find nothing here,
    // while searchJobs returns every job for an empty one.
    const Case cases[] = {
        {"(555) 123-4567", {"P1"}},
        {"  555-987  \n", {"P2"}},
        {"5551234567", {"P1"}},
        {"555", {"P2", "P1"}},
        {"ord-", {"P3", "P2", "P1"}},
        {"ann@", {"P1"}},
        {"o'brien", {"P1"}},
        {"code-p", {"P3", "P2", "P1"}},
        {"CODE-P3", {"P3", "P2", "P1"}},  // its digit 3 is in both stored phone numbers
        {"'; DROP TABLE print_jobs; --", {}},
        {"\" OR \"\" = \"", {}},
        {"_", {"P3", "P2", "P1"}},  // LIKE wildcards keep their meaning inside the bound value
        {"%", {"P3", "P2", "P1"}},
        {"   ", {}},
        {"\n\t", {}},
        {"", {}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ids(db->searchRemoteJobs(c.text, 50)), c.expected);
    }
    EXPECT_EQ(ids(db->searchRemoteJobs("ord", 1)), (std::vector<std::string>{"P3"}));
    EXPECT_EQ(query("SELECT count(*) FROM print_jobs;"), "4");
}

TEST_F(DatabaseRemoteJobsTest, DeleteRemoteJobsRemovesOneOrderWithItsItems) {
    record(order("ORD1"), item("P1"));
    record(order("ORD1"), item("P2"));
    record(order("ORD2"), item("P3"));
    db->recordLocalJob("L1", "C", "K", "P", "PLU", "t", "i");
    // Gives the local job the same order id, so deleting by order id alone would remove it too.
    // The source has to be part of the condition.
    db->recordLocalOrder("ORD1", {{"L1", "P"}});  // a local job sharing the id stays

    testing::LogCapture log;
    db->deleteRemoteJobs("ORD1");
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    EXPECT_EQ(query("SELECT group_concat(job_id, ',') FROM (SELECT job_id FROM print_jobs ORDER BY id);"), "P3,L1");
    EXPECT_EQ(query("SELECT group_concat(job_id, ',') FROM (SELECT job_id FROM job_items ORDER BY id);"), "P3,L1");
    EXPECT_TRUE(db->processedRemotePrintIds("ORD1").empty());

    // Recorded again afterwards, as if never processed.
    record(order("ORD1"), item("P1"));
    // Recording P1 again works only because its old row is really gone, since job ids are unique
    // and a leftover would refuse the new one.
    EXPECT_EQ(db->processedRemotePrintIds("ORD1"), (std::set<std::string>{"P1"}));
}

}  // namespace
}  // namespace mevo
