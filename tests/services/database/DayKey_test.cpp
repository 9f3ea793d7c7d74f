#include <gtest/gtest.h>

#include "services/database/DayKey.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"

namespace mevo {
namespace day_key_test {

TEST(DayKeyTest, DaysBeforeAreCountedOnTheLocalCalendar) {
    struct Case {
        int year, month, day, hour;
        int daysBefore;
        std::string today;
        std::string earlier;
    };
    const Case cases[] = {
        {2024, 3, 1, 9, 7, "2024-03-01", "2024-02-23"},   // leap year
        {2023, 3, 1, 9, 7, "2023-03-01", "2023-02-22"},
        {2025, 1, 5, 23, 30, "2025-01-05", "2024-12-06"},  // late evening, into the year before
        {2024, 5, 3, 0, 0, "2024-05-03", "2024-05-03"},
    };
    for (const auto& c : cases) {
        const testing::ManualClock clock(testing::localTime(c.year, c.month, c.day, c.hour, 30, 0));
        EXPECT_EQ(todayKey(clock), c.today);
        EXPECT_EQ(dayKeyDaysBefore(clock, c.daysBefore), c.earlier) << c.today;
    }
}

TEST(DayKeyTest, ADaylightSavingChangeNeitherSkipsNorRepeatsADay) {
    const testing::ScopedTimeZone berlin("Europe/Berlin");
    // Just after midnight on the day clocks go forward, and on the day they go back.
    const testing::ManualClock spring(testing::localTime(2024, 3, 31, 0, 10, 0));
    EXPECT_EQ(dayKeyDaysBefore(spring, 1), "2024-03-30");
    const testing::ManualClock autumn(testing::localTime(2024, 10, 28, 0, 10, 0));
    EXPECT_EQ(dayKeyDaysBefore(autumn, 1), "2024-10-27");
    EXPECT_EQ(dayKeyDaysBefore(autumn, 2), "2024-10-26");
}

}  // namespace day_key_test
}  // namespace mevo
