/*
 * Checks the wording of uptimes, elapsed times, counts and versions on a health display. The
 * functions take plain values and return finished text, so the cases concentrate on the points
 * where the wording changes.
 */
#include <gtest/gtest.h>

#include "models/HealthTexts.h"

namespace mevo {
namespace health_texts_test {

using std::chrono::seconds;

// Both forms agree below an hour. From 3600 seconds on, the popover drops the seconds: 3725 gives
// "1h 2m" against "1h 2m 5s". Hours do not roll over into days, so 90061 gives 25h, and a negative
// uptime reads "0s".
TEST(HealthTextsTest, Uptimes) {
    struct Case {
        std::int64_t seconds;
        const char* popover;
        const char* status;
    };
    for (const auto& c : {Case{0, "0s", "0s"}, Case{45, "45s", "45s"}, Case{59, "59s", "59s"},
                          Case{60, "1m 0s", "1m 0s"}, Case{125, "2m 5s", "2m 5s"}, Case{3599, "59m 59s", "59m 59s"},
                          Case{3600, "1h 0m", "1h 0m 0s"}, Case{3725, "1h 2m", "1h 2m 5s"},
                          Case{90061, "25h 1m", "25h 1m 1s"}, Case{-30, "0s", "0s"}}) {
        EXPECT_EQ(health_texts::popoverUptime(seconds(c.seconds)), c.popover) << c.seconds;
        EXPECT_EQ(health_texts::statusUptime(seconds(c.seconds)), c.status) << c.seconds;
    }
}

// Units are cut, not rounded: 3599 seconds is still "59m ago". A time slightly in the future reads
// "just now".
TEST(HealthTextsTest, TimeAgo) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (const auto& c : {Case{-5, "just now"}, Case{0, "just now"}, Case{59, "just now"}, Case{60, "1m ago"},
                          Case{3599, "59m ago"}, Case{3600, "1h ago"}, Case{172800, "48h ago"}}) {
        EXPECT_EQ(health_texts::timeAgo(seconds(c.seconds)), c.text) << c.seconds;
    }
}

// Only a count of one takes the singular. An empty version or build becomes "0", so the text keeps
// its shape.
TEST(HealthTextsTest, CountsAndVersion) {
    EXPECT_EQ(health_texts::totalRestarts(1), "1 total restart");
    EXPECT_EQ(health_texts::totalRestarts(2), "2 total restarts");
    EXPECT_EQ(health_texts::restarts(1), "1 restart");
    EXPECT_EQ(health_texts::restarts(3), "3 restarts");
    EXPECT_EQ(health_texts::servicesUp(6, 7), "6/7 services up");
    EXPECT_EQ(health_texts::versionText("2.4", "118"), "v2.4.118");
    EXPECT_EQ(health_texts::versionText("2.4", ""), "v2.4.0");
    EXPECT_EQ(health_texts::versionText("", ""), "v0.0.0");
}

}  // namespace health_texts_test
}  // namespace mevo
