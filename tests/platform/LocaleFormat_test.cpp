/*
 * Checks grouped numbers, date names and day comparison under chosen locales and time zones. Both
 * are ICU defaults of the whole process, so the fixture sets them before each test and puts them
 * back afterwards, and a test that needs others pins them midway. Times are built in UTC by utc,
 * so the pinned zone alone decides which local day they fall on.
 */
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "platform/LocaleFormat.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

// ICU takes locale and zone from the environment once; the tests pin both.
class LocaleFormatTest : public ::testing::Test {
protected:
    void SetUp() override { pin("en_US", "UTC"); }
    void TearDown() override { pin("en_US", "UTC"); }
    static void pin(const char* locale, const char* zone) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        // adoptDefault takes ownership of the new zone, so nothing is deleted here.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }
};

Clock::TimePoint utc(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    return Clock::TimePoint(sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute));
}

TEST_F(LocaleFormatTest, GroupsDigitsTheLocalesWay) {
    EXPECT_EQ(formatGroupedInteger(1234), "1,234");
    EXPECT_EQ(formatGroupedInteger(2), "2");
    EXPECT_EQ(formatGroupedInteger(1234567), "1,234,567");
    pin("de_DE", "UTC");
    EXPECT_EQ(formatGroupedInteger(1234), "1.234");
}

TEST_F(LocaleFormatTest, DateFolderNamesFormatAndParse) {
    const LocaleDateFormatter formatter("MM-dd-yyyy");
    EXPECT_EQ(formatter.format(utc(2025, 6, 1, 12, 0)), "06-01-2025");
    const struct {
        const char* text;
        bool parses;
    } cases[] = {
        {"06-01-2025", true},
        {"6-1-2025", true},  // lenient: reads as a date, though spelled differently
        {"12-31-1999", true},
        {"06-01-2025 copy", false},
        {"misc", false},
        {"", false},
        {"2025", false},
    };
    for (const auto& c : cases) EXPECT_EQ(formatter.parses(c.text), c.parses) << c.text;
}

TEST_F(LocaleFormatTest, DateFolderNamesUseTheDefaultZone) {
    const auto lateEvening = utc(2025, 6, 1, 23, 30);
    EXPECT_EQ(LocaleDateFormatter("yyyy-MM-dd").format(lateEvening), "2025-06-01");
    // Nine hours ahead of UTC, 23:30 becomes 08:30 on the next day. The second formatter is built
    // after the pin.
    pin("en_US", "Asia/Tokyo");
    EXPECT_EQ(LocaleDateFormatter("yyyy-MM-dd").format(lateEvening), "2025-06-02");
}

TEST_F(LocaleFormatTest, SameLocalDayFollowsTheZone) {
    EXPECT_TRUE(isSameLocalDay(utc(2025, 6, 1, 0, 5), utc(2025, 6, 1, 23, 55)));
    EXPECT_FALSE(isSameLocalDay(utc(2025, 6, 1, 23, 55), utc(2025, 6, 2, 0, 5)));
    pin("en_US", "America/New_York");  // UTC-4 in June
    // 19:55 and 20:05 on June 1 in New York, though the UTC dates differ.
    EXPECT_TRUE(isSameLocalDay(utc(2025, 6, 1, 23, 55), utc(2025, 6, 2, 0, 5)));
    // 23:00 on May 31 and 01:00 on June 1, though the UTC date is the same.
    EXPECT_FALSE(isSameLocalDay(utc(2025, 6, 1, 3, 0), utc(2025, 6, 1, 5, 0)));
}

}  // namespace
}  // namespace mevo
