/*
 * Checks which calendar windows contain a moment and which credential set they make active. It
 * works from the inside out: contains on one schedule, then activeSetAmong on lists and a zone
 * handed in, then storedActiveSet, which reads both lists as JSON text from a settings store and
 * uses the machine's zone. The stored tests therefore write the lists under the catalogue keys
 * before they ask. The last one also passes a StoredListReports, which remembers between calls
 * what has been logged.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "services/credentials/CredentialSchedule.h"
#include "services/credentials/StoredCredentials.h"
#include "state/SettingsCatalogue.h"
#include "support/LogCapture.h"
#include "support/ScopedTimeZone.h"

namespace mevo {
namespace {

// Noon UTC of the day, so the day is the same in UTC and nearby zones.
Clock::TimePoint utcNoon(int year, int month, int day) {
    // Zeroed, so minutes and seconds are 0. tm_year counts from 1900 and tm_mon from 0: 4 July
    // 2026 becomes 126, 6, 4. timegm reads the fields as UTC, so a zone set by a test does not
    // move the result.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = 12;
    return std::chrono::system_clock::from_time_t(::timegm(&fields));
}

// The four numbers are the month and day of the window's start, then of its end: 12, 1, 1, 31 is 1
// December to 31 January.
CredentialSchedule schedule(const std::string& set, int sm, int sd, int em, int ed, int priority = 0,
                            bool recurring = true, std::optional<int> year = std::nullopt) {
    return CredentialSchedule::create(set, sm, sd, em, ed, priority, recurring, year);
}

CredentialSet named(const std::string& name) {
    CredentialSet set;
    set.name = name;
    return set;
}

TEST(CredentialScheduleWindow, DaysInsideAndOutsideTheWindow) {
    // A window whose start lies after its end in the year wraps: with 12-1 to 1-31, 15 December
    // passes as on or after the start and 10 January as on or before the end, while 30 November
    // and 1 February pass neither.
    const struct {
        const char* what;
        CredentialSchedule schedule;
        Clock::TimePoint when;
        bool inside;
    } cases[] = {
        {"over the year end, December", schedule("S", 12, 1, 1, 31), utcNoon(2025, 12, 15), true},
        {"over the year end, January", schedule("S", 12, 1, 1, 31), utcNoon(2026, 1, 10), true},
        {"over the year end, November 30", schedule("S", 12, 1, 1, 31), utcNoon(2025, 11, 30), false},
        {"over the year end, February 1", schedule("S", 12, 1, 1, 31), utcNoon(2026, 2, 1), false},
        {"one day, that day", schedule("S", 7, 4, 7, 4), utcNoon(2026, 7, 4), true},
        {"one day, the next", schedule("S", 7, 4, 7, 4), utcNoon(2026, 7, 5), false},
        {"not recurring, its year, January", schedule("S", 12, 1, 1, 31, 0, false, 2025), utcNoon(2025, 1, 10), true},
        {"not recurring, its year, December", schedule("S", 12, 1, 1, 31, 0, false, 2025), utcNoon(2025, 12, 15), true},
        {"not recurring, the next year", schedule("S", 12, 1, 1, 31, 0, false, 2025), utcNoon(2026, 1, 10), false},
        {"not recurring, year 0", schedule("S", 12, 1, 1, 31, 0, false, 0), utcNoon(2031, 1, 10), true},
        {"not recurring, no year", schedule("S", 12, 1, 1, 31, 0, false), utcNoon(2031, 1, 10), true},
        {"recurring ignores its year", schedule("S", 12, 1, 1, 31, 0, true, 2025), utcNoon(2031, 1, 10), true},
        {"February 31 covers February", schedule("S", 2, 1, 2, 31), utcNoon(2026, 2, 28), true},
    };
    // A year on a non-recurring schedule is compared with the year of the day itself, not of the
    // window's start: 2025 takes in January 2025 as well as December 2025, but not January 2026.
    // Year 0 or none sets no limit.
    for (const auto& c : cases) EXPECT_EQ(c.schedule.contains(c.when, "UTC"), c.inside) << c.what;
}

TEST(CredentialScheduleActiveSet, TheTopScheduleNamesTheSetElseTheFirstSet) {
    // Summer comes first and no schedule below names it, so getting Summer means the fallback was
    // used.
    const std::vector<CredentialSet> sets{named("Summer"), named("Winter"), named("Gala")};
    const auto day = utcNoon(2026, 12, 20);
    const struct {
        const char* what;
        std::vector<CredentialSchedule> schedules;
        std::optional<std::string> active;
    } cases[] = {
        {"no schedules", {}, "Summer"},
        {"one window", {schedule("Winter", 12, 1, 1, 31)}, "Winter"},
        {"higher priority wins", {schedule("Winter", 12, 1, 1, 31, 1), schedule("Gala", 12, 20, 12, 20, 5)}, "Gala"},
        {"equal priority: earlier wins", {schedule("Winter", 12, 1, 1, 31, 3), schedule("Gala", 12, 20, 12, 20, 3)}, "Winter"},
        {"negative ranks below zero", {schedule("Gala", 12, 1, 12, 31, -1), schedule("Winter", 12, 1, 12, 31, 0)}, "Winter"},
        {"top names a missing set: the first set, not the next schedule",
         {schedule("Gone", 12, 1, 12, 31, 9), schedule("Winter", 12, 1, 12, 31, 1)}, "Summer"},
        {"window not containing the day", {schedule("Winter", 1, 1, 1, 31)}, "Summer"},
    };
    for (const auto& c : cases) {
        const auto active = activeSetAmong(sets, c.schedules, day, "UTC");
        ASSERT_TRUE(active) << c.what;
        EXPECT_EQ(active->name, c.active) << c.what;
    }
    // With no sets there is nothing to fall back on, even though the schedule's window contains
    // the day.
    EXPECT_FALSE(activeSetAmong({}, {schedule("Winter", 1, 1, 12, 31)}, day, "UTC"));
}

TEST(CredentialScheduleActiveSet, WindowsAreJudgedInTheGivenZone) {
    // 2025-12-31 12:30 UTC is already 1 January 2026 in Auckland (UTC+13 in summer).
    const auto instant = utcNoon(2025, 12, 31) + std::chrono::minutes(30);
    const std::vector<CredentialSet> sets{named("Old"), named("NewYear")};
    // One instant, two answers: 12:30 plus 13 hours is 01:30 on 1 January, inside this one-day
    // window; in UTC it is still 31 December, so the first set stands in.
    const std::vector<CredentialSchedule> schedules{schedule("NewYear", 1, 1, 1, 1)};
    EXPECT_EQ(activeSetAmong(sets, schedules, instant, "Pacific/Auckland")->name, "NewYear");
    EXPECT_EQ(activeSetAmong(sets, schedules, instant, "UTC")->name, "Old");
}

TEST(CredentialScheduleStored, TheStoredActiveSetReadsOnlyTheStoredListsInTheMachineZone) {
    // storedActiveSet takes no zone, so this one must stay in place until the last call; in UTC
    // the instant would give Old.
    const testing::ScopedTimeZone zone("Pacific/Auckland");
    auto store = SettingsStore::inMemory();
    const auto instant = utcNoon(2025, 12, 31) + std::chrono::minutes(30);
    nlohmann::json schedules = nlohmann::json::array({toJson(schedule("NewYear", 1, 1, 1, 1))});
    store->set(settings_catalogue::credentialSchedules.key, schedules.dump());
    EXPECT_FALSE(storedActiveSet(instant, *store)) << "schedules without sets";

    nlohmann::json sets = nlohmann::json::array({toJson(named("Old")), toJson(named("NewYear"))});
    store->set(settings_catalogue::credentialSets.key, sets.dump());
    ASSERT_TRUE(storedActiveSet(instant, *store));
    EXPECT_EQ(storedActiveSet(instant, *store)->name, "NewYear");
}

TEST(CredentialScheduleStored, OneUnreadableEntryCostsOnlyItself) {
    auto store = SettingsStore::inMemory();
    // Bad lacks selectedPipeline, which a stored set must have. It stands first, so the check for
    // Good also shows that the fallback is the first readable entry.
    nlohmann::json sets = nlohmann::json::array({R"({"name":"Bad"})"_json, toJson(named("Good"))});
    store->set(settings_catalogue::credentialSets.key, sets.dump());
    const auto decoded = decodeStoredSets(store->get(settings_catalogue::credentialSets.key));
    EXPECT_EQ(decoded.skipped, 1u);
    ASSERT_EQ(decoded.entries.size(), 1u);
    EXPECT_EQ(storedActiveSet(utcNoon(2026, 3, 1), *store)->name, "Good");

    // Text that is not JSON, a value that is not text, and JSON text that is no list: each gives
    // no entries and counts as one skipped.
    for (const nlohmann::json& whole : {nlohmann::json("not json"), nlohmann::json(42), nlohmann::json("{}")}) {
        const auto unreadable = decodeStoredSchedules(whole);
        EXPECT_TRUE(unreadable.entries.empty()) << whole;
        EXPECT_EQ(unreadable.skipped, 1u) << whole;
    }
}

TEST(CredentialScheduleStored, AFlawedStoredListIsReportedOncePerChange) {
    auto store = SettingsStore::inMemory();
    const std::string key = settings_catalogue::credentialSets.key;
    // The bad entry has a name and nothing else, so it is skipped. Another name changes the stored
    // text but not the expected log line, which is why the checks below count repeats of one line.
    const auto storeSets = [&](const std::string& badName) {
        nlohmann::json sets = nlohmann::json::array({nlohmann::json{{"name", badName}}, toJson(named("Good"))});
        store->set(key, sets.dump());
    };
    const testing::LogCapture log;
    StoredListReports reports;
    storeSets("Bad");
    for (int call = 0; call < 3; ++call) EXPECT_EQ(storedActiveSet(utcNoon(2026, 3, 1), *store, reports)->name, "Good");
    EXPECT_EQ(log.count(skippedEntriesLine(1, key)), 1);

    storeSets("Worse");  // a new flaw is news
    storedActiveSet(utcNoon(2026, 3, 1), *store, reports);
    EXPECT_EQ(log.count(skippedEntriesLine(1, key)), 2);

    // A list without flaws must clear what was remembered; otherwise the second Worse would match
    // the first, go unreported and leave the count at 2.
    store->set(key, nlohmann::json::array({toJson(named("Good"))}).dump());
    storedActiveSet(utcNoon(2026, 3, 1), *store, reports);
    storeSets("Worse");  // mended, then broken again the same way
    storedActiveSet(utcNoon(2026, 3, 1), *store, reports);
    EXPECT_EQ(log.count(skippedEntriesLine(1, key)), 3);
}

}  // namespace
}  // namespace mevo
