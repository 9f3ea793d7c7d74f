/*
 * Checks which theme the schedule picks for a given instant and what applying that choice does to
 * the active theme. Tests add entries to a store that already holds three themes, then either ask
 * scheduledThemeName for an instant or call applySchedule and read the index, the hook calls and
 * the log. Instants are passed in explicitly, so the selection does not depend on the day the
 * tests run. They are built from local wall-clock times, which is why the fixture pins the time
 * zone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/themes/ThemeTestSupport.h"
#include "support/LogCapture.h"
#include "support/ScopedTimeZone.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::localTime;

class ThemeScheduleTest : public ::testing::Test, protected testing::ThemeStoreFixture {
protected:
    // The store in the base class and the pinned zone are both ready before this body runs. The
    // themes must exist first because adding an entry for an unknown theme is refused.
    ThemeScheduleTest() {
        for (const char* name : {"Holiday", "Spring", "Plain"}) store->createTheme(name, std::nullopt, testing::plainTheme());
    }

    // Builds an id that is unique within the test by padding a running number to twelve digits:
    // the first entry ends in 000000000001. The entry is only returned; the caller decides whether
    // to add it.
    ThemeScheduleEntry entry(const std::string& theme, Clock::TimePoint start, Clock::TimePoint end, bool yearly) {
        const std::string number = std::to_string(++ids);
        const std::string id = "6F1C0000-0000-4000-8000-" + std::string(12 - number.size(), '0') + number;
        return {id, theme, start, end, yearly};
    }

    // localTime converts through mktime, which reads the process's zone, so without this the
    // instants would differ from machine to machine.
    testing::ScopedTimeZone zone{"Europe/Berlin"};
    int ids = 0;
};

TEST_F(ThemeScheduleTest, EntriesCoverInstantsOrYearlyDays) {
    store->addScheduleEntry(entry("Holiday", localTime(2030, 12, 1), localTime(2030, 12, 31), false));
    struct Case {
        Clock::TimePoint now;
        std::optional<std::string> scheduled;
    };
    // The entry ends on 31 December at 00:00. That instant still counts, one minute later does
    // not, and the same season a year later is not covered because the entry is not yearly.
    const std::vector<Case> oneOff{
        {localTime(2030, 12, 31), "Holiday"},
        {localTime(2030, 12, 31, 0, 1), std::nullopt},  // instants, not days, are compared
        {localTime(2030, 11, 30, 23, 59), std::nullopt},
        {localTime(2031, 12, 15), std::nullopt},
    };
    for (const auto& [now, scheduled] : oneOff) EXPECT_EQ(store->scheduledThemeName(now), scheduled);

    // The times 9:00 and 15:00 and the year 2020 are ignored for a yearly entry: 23:30 in 2044
    // still matches, and midnight of the 22nd is the first instant outside.
    store->addScheduleEntry(entry("Spring", localTime(2020, 3, 21, 9), localTime(2020, 3, 21, 15), true));
    EXPECT_TRUE(store->scheduledThemeName(localTime(2044, 3, 21, 23, 30)));  // the whole day, every year
    EXPECT_FALSE(store->scheduledThemeName(localTime(2044, 3, 22)));
}

TEST_F(ThemeScheduleTest, TheLatestStartWinsAndEqualStartsKeepListOrder) {
    store->addScheduleEntry(entry("Holiday", localTime(2015, 12, 20), localTime(2016, 1, 6), true));
    store->addScheduleEntry(entry("Spring", localTime(2030, 12, 1), localTime(2030, 12, 31), false));
    store->addScheduleEntry(entry("Plain", localTime(2030, 12, 1), localTime(2030, 12, 31), false));
    // All three entries cover this day. Holiday loses because its stored start in 2015 is
    // compared, not 20 December of the current year, which would be the latest. Spring and Plain
    // start together, so the one added first wins.
    EXPECT_EQ(store->scheduledThemeName(localTime(2030, 12, 25)), "Spring");
    // Holiday runs from 20 December to 6 January, so the yearly match has to work across the turn
    // of the year.
    EXPECT_EQ(store->scheduledThemeName(localTime(2031, 1, 2)), "Holiday");
    EXPECT_FALSE(store->scheduledThemeName(localTime(2031, 1, 10)));
    EXPECT_EQ(store->scheduleEntries("Holiday").size(), 1u);
}

TEST_F(ThemeScheduleTest, ChangesAreCheckedAsTheEditorNeeds) {
    const auto bad = entry("Holiday", localTime(2030, 12, 2), localTime(2030, 12, 1), false);
    // Catches ThemeError alone, so an exception of another type escapes and fails the test, which
    // errorOf in the fixture would not show.
    auto message = [](auto&& operation) {
        try {
            operation();
        } catch (const ThemeError& error) {
            return std::string(error.what());
        }
        return std::string("<no error>");
    };
    EXPECT_EQ(message([&] { store->addScheduleEntry(bad); }),
              "Failed to write theme data: Schedule end date must be on or after start date.");
    EXPECT_EQ(message([&] { store->addScheduleEntry(entry("Nope", clock->now(), clock->now(), false)); }),
              "Theme 'Nope' not found.");
    // This entry has both reversed dates and an id the store does not hold; the unknown id is what
    // gets reported.
    EXPECT_EQ(message([&] { store->updateScheduleEntry(bad); }), "Failed to write theme data: Schedule entry not found.");

    auto good = entry("Holiday", localTime(2030, 12, 1), localTime(2030, 12, 2), false);
    store->addScheduleEntry(good);
    good.themeName = "Gone";  // moving an entry looks nothing up
    // The id is unchanged, so this replaces the stored entry instead of adding a second one.
    store->updateScheduleEntry(good);
    EXPECT_EQ(store->scheduleEntries("Gone").size(), 1u);
    // Removing an id that is not in the list is accepted silently.
    store->removeScheduleEntry("6F1C0000-0000-4000-8000-000000000999");
    store->removeScheduleEntry(good.id);
    EXPECT_TRUE(store->currentIndex().schedule.empty());
}

TEST_F(ThemeScheduleTest, ApplyingActivatesOnceAndFallsBackPastEntriesOfMissingThemes) {
    store->addScheduleEntry(entry("Holiday", localTime(2030, 12, 1), localTime(2030, 12, 31), false));
    store->setFallbackTheme("Plain");
    testing::LogCapture log;
    store->applySchedule(localTime(2030, 12, 24));
    // Holiday is already active, so the second run must neither log nor call the hook.
    store->applySchedule(localTime(2030, 12, 24));
    EXPECT_EQ(log.count("THEMES schedule applied: activated 'Holiday' based on current date."), 1);
    EXPECT_EQ(hookCalls(), (std::vector<std::optional<std::string>>{"Holiday"}));

    // A covering entry whose theme folder was removed by hand.
    store->addScheduleEntry(entry("Spring", localTime(2030, 12, 20), localTime(2030, 12, 31), false));
    // Spring starts on 20 December, later than Holiday, and would win on the 24th if its folder
    // were still there.
    fs::remove_all(store->themeFolder("Spring"));
    // The reload lets the index take in the folder that was removed on disk.
    store->reloadIndex();
    // Holiday is still active from the first half. Clearing it makes the check below prove that
    // applySchedule chose it again.
    store->setActiveTheme(std::nullopt);
    store->applySchedule(localTime(2030, 12, 24));
    EXPECT_EQ(store->currentIndex().activeTheme, "Holiday");

    fs::remove_all(store->themeFolder("Holiday"));
    store->reloadIndex();
    // Both covering entries now point to missing themes, so the fallback takes over.
    store->applySchedule(localTime(2030, 12, 24));
    EXPECT_EQ(store->currentIndex().activeTheme, "Plain");
    EXPECT_EQ(log.count("THEMES schedule applied: activated 'Plain' as fallback default theme."), 1);
}

TEST_F(ThemeScheduleTest, NothingScheduledAndNoFallbackLeavesTheActiveTheme) {
    store->setActiveTheme("Spring");
    testing::LogCapture log;
    store->applySchedule(localTime(2030, 6, 1));
    EXPECT_EQ(store->currentIndex().activeTheme, "Spring");
    // The text is the common start of both messages, so this rules out a scheduled activation as
    // well as a fallback one.
    EXPECT_EQ(log.count("THEMES schedule applied"), 0);
}

}  // namespace
}  // namespace mevo
