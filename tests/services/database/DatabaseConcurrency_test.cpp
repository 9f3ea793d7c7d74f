/*
 * Runs eight threads against one shared DatabaseService, each recording its own jobs and orders
 * and reading them back at once. After the threads are joined, the stored rows are counted with
 * separate SQL queries and the captured log must hold no error.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "services/database/DatabaseFixture.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

TEST(DatabaseConcurrencyTest, EightThreadsWritingAndReadingAtOnceLoseNothing) {
    testing::TempHome home;
    DatabaseService db(home.paths());
    constexpr int kThreads = 8;
    constexpr int kJobsPerThread = 20;

    testing::LogCapture log;
    std::atomic<int> emptyReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kJobsPerThread; ++i) {
                const auto jobId = "T" + std::to_string(t) + "-" + std::to_string(i);
                db.recordLocalJob(jobId, "C" + std::to_string(t), "K", "P", "PLU", "t.xml", "i.jpg");
                // Only even i gets an order, so 10 of each thread's 20 jobs are linked: 8 × 10 =
                // 80 rows with an order_id out of 8 × 20 = 160 jobs.
                if (i % 2 == 0) db.recordLocalOrder("O" + std::to_string(t), {{jobId, "P"}});
                // A job just written must be visible to its own writer at once; misses are counted
                // atomically and asserted after the join.
                if (db.jobItems(jobId).size() != 1) ++emptyReads;
                db.recentJobs(5);
                db.searchJobs("C" + std::to_string(t), 5);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(emptyReads.load(), 0);
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    const auto file = home.paths().databaseFile();
    EXPECT_EQ(testing::sqliteQuery(file, "SELECT count(DISTINCT job_id) FROM print_jobs;"), "160\n");
    EXPECT_EQ(testing::sqliteQuery(file, "SELECT count(*) FROM job_items;"), "160\n");
    EXPECT_EQ(testing::sqliteQuery(file, "SELECT count(*) FROM print_jobs WHERE order_id IS NOT NULL;"), "80\n");
    EXPECT_EQ(db.recentJobs(1000).size(), 160u);
}

}  // namespace
}  // namespace mevo
