#include <gtest/gtest.h>

#include "platform/DateFormat.h"
#include "platform/InternetDateTime.h"

namespace mevo {
namespace {

TEST(InternetDateTimeTest, ReadsRfc3339AndRefusesTheRest) {
    using namespace std::chrono;
    const auto base = Clock::TimePoint(sys_days(year(2025) / 6 / 1) + hours(14) + minutes(7) + seconds(9));
    const struct {
        const char* text;
        std::optional<Clock::TimePoint> time;
    } cases[] = {
        {"2025-06-01T14:07:09Z", base},
        {"2025-06-01t14:07:09z", base},
        {"2025-06-01T14:07:09.250Z", base + milliseconds(250)},
        {"2025-06-01T16:07:09+02:00", base},
        {"2025-06-01T09:37:09-04:30", base},
        {"2025-06-01T14:07:09", std::nullopt},
        {"2025-06-01 14:07:09Z", std::nullopt},
        {"2025-02-30T00:00:00Z", std::nullopt},
        {"2025-06-01T24:00:00Z", std::nullopt},
        {"2025-06-01T14:07:09.Z", std::nullopt},
        {"2025-06-01T14:07:09Zjunk", std::nullopt},
        {"2025-06-01T14:07:09+0200", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInternetDateTime(c.text), c.time) << c.text;
}

TEST(InternetDateTimeTest, ReadsWhatTheIsoFormatterWrites) {
    const auto time = Clock::TimePoint(std::chrono::seconds(1748786829));
    EXPECT_EQ(parseInternetDateTime(iso8601Formatter().format(time)), time);
}

}  // namespace
}  // namespace mevo
