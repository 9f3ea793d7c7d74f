/*
 * Checks that stamps follow the local time of a manually moved clock to the millisecond, yet rise
 * with every call even when that clock stands still or goes back. Plain stamps and order ids share
 * one sequence.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/jobs/JobStampGenerator.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

using testing::localTime;
using testing::ManualClock;

TEST(JobStampGeneratorTest, FormatsLocalTimeToTheMillisecond) {
    auto clock = std::make_shared<ManualClock>(localTime(2024, 6, 1, 14, 3, 27, 512));
    JobStampGenerator generator(clock);
    EXPECT_EQ(generator.nextStamp(), "2024-06-01_14-03-27.512");
    clock->advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(generator.nextOrderId(), "ORD-2024-06-01_14-03-29.012");
}

TEST(JobStampGeneratorTest, SameMillisecondOrClockStepBackTakesTheNextMillisecond) {
    auto clock = std::make_shared<ManualClock>(localTime(2024, 6, 1, 23, 59, 59, 998));
    JobStampGenerator generator(clock);
    EXPECT_EQ(generator.nextStamp(), "2024-06-01_23-59-59.998");
    EXPECT_EQ(generator.nextStamp(), "2024-06-01_23-59-59.999");
    // The last stamp was 23:59:59.999, so one millisecond more carries into the next day.
    EXPECT_EQ(generator.nextOrderId(), "ORD-2024-06-02_00-00-00.000");
    clock->advance(-std::chrono::seconds(5));
    EXPECT_EQ(generator.nextStamp(), "2024-06-02_00-00-00.001");
    clock->advance(std::chrono::seconds(10));
    // Five seconds back and ten forward put the clock at 00:00:04.998, past the last stamp, so its
    // time is used again.
    EXPECT_EQ(generator.nextStamp(), "2024-06-02_00-00-04.998");
}

TEST(JobStampGeneratorTest, ThreadsNeverGetTheSameStamp) {
    // A frozen clock makes every call collide, the worst case.
    JobStampGenerator generator(std::make_shared<ManualClock>(localTime(2024, 6, 1, 12, 0, 0)));
    std::mutex mutex;
    std::set<std::string> stamps;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            std::vector<std::string> mine;
            // substr(4) drops "ORD-", so both kinds land in one set and 8 threads times 250 calls
            // must leave 2000 distinct entries.
            for (int i = 0; i < 250; ++i) mine.push_back(i % 5 ? generator.nextStamp() : generator.nextOrderId().substr(4));
            std::lock_guard lock(mutex);
            stamps.insert(mine.begin(), mine.end());
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(stamps.size(), 2000u);
}

}  // namespace
}  // namespace mevo
