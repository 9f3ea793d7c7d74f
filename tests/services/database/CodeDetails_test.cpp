/*
 * Checks loadCodeDetails on a small seeded database: for a list of codes it hands over their email
 * addresses, one day's jobs and one day's views, each through its own callback. The fixture opens
 * the database and then writes contacts, jobs, items and events into the same file with the SQLite
 * tool. load() gathers what the callbacks deliver, and the order they ran in, into one value that
 * the tests compare.
 */
#include <gtest/gtest.h>

#include "services/database/CodeDetails.h"
#include "services/database/DatabaseFixture.h"

namespace mevo {
namespace {

class CodeDetailsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override {
        db = open();
        const auto result = testing::runSqliteTool(
            file(),
            "INSERT INTO contacts (code, email) VALUES ('A1', 'a@b.c'), ('A1', NULL), ('A1', ''), ('B2', 'b@x.y'),"
            " ('B2', 'new@x.y');"
            "INSERT INTO print_jobs (job_id, code, created_at) VALUES ('J1', 'A1', '2026-03-05 09:00:00'),"
            " ('J2', 'A1', '2026-03-05 17:00:00'), ('J3', 'B2', '2026-03-04 23:59:59');"
            "INSERT INTO job_items (job_id, package_id, plu_code) VALUES ('J1', 'P1', '4x6'), ('J2', 'P2', '5x7'),"
            " ('J3', 'P3', '');"
            "INSERT INTO kiosk_events (event_type, code, created_at) VALUES"
            " ('image_view', 'A1', '2026-03-05 00:00:00'), ('image_view', 'A1', '2026-03-05 23:59:59'),"
            " ('image_view', 'B2', '2026-03-04 12:00:00'), ('search', 'C3', '2026-03-05 12:00:00');");
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    struct Loaded {
        std::vector<std::string> order;
        CodeEmails emails;
        CodeJobs jobs;
        CodeViews views;
    };
    Loaded load(const std::vector<std::string>& codes, const std::string& day) {
        Loaded out;
        // The callbacks write to a local through references, so they must have run before
        // loadCodeDetails returns; otherwise load() would return with tables still missing.
        const auto record = [&out](const char* pass) { out.order.push_back(pass); };
        loadCodeDetails(*db, codes, day,
                        {.emails = [&](CodeEmails e) { record("emails"), out.emails = std::move(e); },
                         .jobs = [&](CodeJobs j) { record("jobs"), out.jobs = std::move(j); },
                         .views = [&](CodeViews v) { record("views"), out.views = std::move(v); }});
        return out;
    }

    std::unique_ptr<DatabaseService> db;
};

TEST_F(CodeDetailsTest, EachCodeGetsItsNewestAddressAndTheDaysPackagesAndViews) {
    const auto day = load({"A1", "B2", "C3"}, "2026-03-05");
    EXPECT_EQ(day.order, (std::vector<std::string>{"emails", "jobs", "views"}));
    // Empty and missing addresses never hide an older one.
    EXPECT_EQ(day.emails, (CodeEmails{{"A1", "a@b.c"}, {"B2", "new@x.y"}}));
    // B2's one job is from the day before and C3 has none, so neither gets an entry.
    ASSERT_EQ(day.jobs.size(), 1u);
    ASSERT_EQ(day.jobs.at("A1").size(), 2u);
    // Newest job first: J2 was made at 17:00, J1 at 09:00.
    EXPECT_EQ(day.jobs.at("A1")[0].jobId, "J2");
    // No views that day, or only other events: no entry, never a 0.
    EXPECT_EQ(day.views, (CodeViews{{"A1", 2}}));

    // J3, stamped 23:59:59, still belongs to the 4th, and its empty plu_code does not keep its
    // package out.
    const auto dayBefore = load({"A1", "B2", "C3"}, "2026-03-04");
    EXPECT_EQ(dayBefore.jobs.size(), 1u);
    EXPECT_EQ(dayBefore.jobs.at("B2")[0].packageId, "P3");
    EXPECT_EQ(dayBefore.views, (CodeViews{{"B2", 1}}));
}

TEST_F(CodeDetailsTest, NoCodesGiveThreeEmptyTables) {
    const auto none = load({}, "2026-03-05");
    // Each callback still runs once, in the same order, with an empty table.
    EXPECT_EQ(none.order, (std::vector<std::string>{"emails", "jobs", "views"}));
    EXPECT_TRUE(none.emails.empty());
    EXPECT_TRUE(none.jobs.empty());
    EXPECT_TRUE(none.views.empty());
}

}  // namespace
}  // namespace mevo
