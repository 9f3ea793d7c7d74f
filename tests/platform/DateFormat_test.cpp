/*
 * Formats fixed instants with the shared formatters and compares the exact text. Each test sets
 * the process time zone first, because both localTime and the local patterns depend on it. The
 * last test calls one formatter from several threads at once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/DateFormat.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"

namespace mevo {
namespace {

using testing::localTime;
using testing::ScopedTimeZone;

TEST(DateFormatTest, LocalPatternsPadAndUse24HourTime) {
    ScopedTimeZone zone("UTC");
    const auto afternoon = localTime(2025, 3, 5, 14, 7, 9, 42);
    EXPECT_EQ(logTimestampFormatter().format(afternoon), "2025-03-05 14:07:09");
    EXPECT_EQ(dayStampFormatter().format(afternoon), "2025-03-05");
    EXPECT_EQ(jobStampFormatter().format(afternoon), "2025-03-05_14-07-09.042");
    // The highest and lowest field values follow, to show that no field rolls over and that zeros
    // keep their full width.
    EXPECT_EQ(jobStampFormatter().format(localTime(2025, 12, 31, 23, 59, 59, 999)), "2025-12-31_23-59-59.999");
    EXPECT_EQ(jobStampFormatter().format(localTime(2025, 1, 1, 0, 0, 0, 0)), "2025-01-01_00-00-00.000");
}

TEST(DateFormatTest, DayStampFollowsTheLocalZoneNotUtc) {
    ScopedTimeZone zone("America/Los_Angeles");
    // 2025-03-05 03:00 UTC is still the 4th in Los Angeles.
    const Clock::TimePoint instant{std::chrono::seconds(1741143600)};
    // Los Angeles is eight hours behind UTC on this date, so the local time is 19:00 on the 4th.
    EXPECT_EQ(dayStampFormatter().format(instant), "2025-03-04");
    EXPECT_EQ(iso8601Formatter().format(instant), "2025-03-05T03:00:00Z");
}

TEST(DateFormatTest, SharedFormatterIsSafeAcrossThreads) {
    ScopedTimeZone zone("UTC");
    const auto instant = localTime(2025, 3, 5, 14, 7, 9, 42);
    std::vector<std::thread> threads;
    // The threads only count wrong results, and the test checks the total after joining them: 8
    // threads with 2000 calls each.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (jobStampFormatter().format(instant) != "2025-03-05_14-07-09.042") ++mismatches;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace mevo
