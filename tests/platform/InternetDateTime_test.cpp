/*
 * Hands texts to the two date parsers and compares each answer with a time point built from
 * calendar parts or a count of seconds, where an empty optional means refused. Two of the tests
 * run over a table of text and expected time, and a failing row prints its text. Another goes
 * round the other way, parsing what the ISO formatter wrote, so the two must agree on the form.
 */
#include <gtest/gtest.h>

#include "platform/DateFormat.h"
#include "platform/InternetDateTime.h"

namespace mevo {
namespace {

TEST(InternetDateTimeTest, ReadsRfc3339AndRefusesTheRest) {
    using namespace std::chrono;
    // An offset is taken off to reach this time: 16:07:09+02:00 less two hours, and 09:37:09-04:30
    // plus four and a half hours, both give 14:07:09 UTC.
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

// The clock's nanosecond ticks hold the years 1677 to 2262; a date outside them is refused,
// never wrapped into another time.
TEST(InternetDateTimeTest, DatesTheClockCannotHoldAreRefused) {
    using namespace std::chrono;
    // The clock's range ends within 2262-04-11 and begins within 1677-09-21, so the table uses
    // days just inside and just outside these.
    const auto late = Clock::TimePoint(sys_days(year(2262) / 4 / 10) + hours(23) + minutes(59) + seconds(59));
    const auto early = Clock::TimePoint(sys_days(year(1677) / 9 / 22));
    const struct {
        const char* text;
        std::optional<Clock::TimePoint> time;
    } cases[] = {
        {"2262-04-10T23:59:59Z", late},
        {"2262-04-12T00:00:00Z", std::nullopt},
        {"4050-01-02T03:04:05Z", std::nullopt},
        {"9999-12-31T23:59:59Z", std::nullopt},
        {"1677-09-22T00:00:00Z", early},
        {"1677-09-20T00:00:00Z", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseIso8601Utc(c.text), c.time) << c.text;
        EXPECT_EQ(parseInternetDateTime(c.text), c.time) << c.text;
    }
    // The offset moves this back by almost a day, which still leaves it thousands of years too
    // late.
    EXPECT_EQ(parseInternetDateTime("9999-12-31T23:59:59.999999999+23:59"), std::nullopt);
    EXPECT_EQ(parseInternetDateTime("2262-04-10T23:59:59.5-00:00"), late + milliseconds(500));
}

}  // namespace
}  // namespace mevo
