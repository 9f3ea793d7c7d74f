/*
 * Checks the JSON form of the theme index, its schedule entries and the bundle manifest, along
 * with the strict timestamp parser and the image slot names. Most tests start from the valid
 * documents made by scheduleEntry and indexJson, change one thing and decode again. A bad value
 * has to surface as wire::ReadError carrying the path of the offending key. Encoding has to give
 * back the same JSON, apart from null names, which are dropped, and UUIDs, which come out in upper
 * case.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "models/ThemeIndex.h"
#include "models/ThemeImageSlot.h"
#include "platform/InternetDateTime.h"

namespace mevo {
namespace {

using nlohmann::json;
using namespace std::chrono;

// The default id is already upper case and the times are whole seconds in UTC, so encoding a
// decoded entry gives this JSON back unchanged.
json scheduleEntry(const std::string& id = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D") {
    return {{"id", id}, {"themeName", "winter"}, {"startDate", "2026-10-01T04:00:00Z"},
            {"endDate", "2026-12-31T23:59:59Z"}, {"recurringYearly", true}};
}

// Holds no null and no fallbackTheme, because neither would be written back and the round trip
// could not compare equal.
json indexJson() {
    return {{"schemaVersion", 3},
            {"themes", json::array({{{"name", "winter"}, {"displayName", "Winter"}, {"createdAt", "2025-01-02T03:04:05Z"},
                                     {"modifiedAt", "2026-10-01T04:00:00Z"}}})},
            {"activeTheme", "winter"},
            {"schedule", json::array({scheduleEntry()})}};
}

TEST(ThemeIndexTest, RoundTripsWithInstantsAsWritten) {
    const auto index = ThemeIndex::fromJson(indexJson());
    // Checks the instant itself; the round trip below would also pass if reading and writing were
    // wrong in opposite ways.
    EXPECT_EQ(index.themes.at(0).modifiedAt, sys_days(2026y / 10 / 1) + 4h);
    EXPECT_EQ(index.toJson(), indexJson());
    EXPECT_EQ(ThemeIndex::fromJson(index.toJson()), index);
}

TEST(ThemeIndexTest, DecodingTable) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* failingPath;  // nullptr: decodes
    };
    // Paths join keys with dots and give array positions in brackets, counted from 0. Values are
    // not converted: the text "1" is no number and the number 1 is no boolean. The malformed UUID
    // has 11 digits in its last group, one too few. A null activeTheme decodes, as that key is
    // optional.
    const std::vector<Case> cases = {
        {"no schedule", [](json& j) { j.erase("schedule"); }, "schedule"},
        {"no themes", [](json& j) { j.erase("themes"); }, "themes"},
        {"no schemaVersion", [](json& j) { j.erase("schemaVersion"); }, "schemaVersion"},
        {"schemaVersion as text", [](json& j) { j["schemaVersion"] = "1"; }, "schemaVersion"},
        {"null activeTheme", [](json& j) { j["activeTheme"] = nullptr; }, nullptr},
        {"fraction of a second", [](json& j) { j["themes"][0]["createdAt"] = "2025-01-02T03:04:05.5Z"; }, "themes[0].createdAt"},
        {"offset", [](json& j) { j["schedule"][0]["startDate"] = "2026-10-01T04:00:00+02:00"; }, "schedule[0].startDate"},
        {"month 13", [](json& j) { j["schedule"][0]["endDate"] = "2026-13-01T04:00:00Z"; }, "schedule[0].endDate"},
        {"malformed UUID", [](json& j) { j["schedule"][0]["id"] = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4"; }, "schedule[0].id"},
        {"recurringYearly as 1", [](json& j) { j["schedule"][0]["recurringYearly"] = 1; }, "schedule[0].recurringYearly"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so that one row's damage does not reach the next.
        auto input = indexJson();
        c.change(input);
        if (!c.failingPath) {
            EXPECT_NO_THROW(ThemeIndex::fromJson(input)) << c.name;
            continue;
        }
        try {
            ThemeIndex::fromJson(input);
            // Records the failure and goes on with the next row, where FAIL would leave the test
            // and hide the remaining ones.
            ADD_FAILURE() << c.name << " decoded";
        } catch (const wire::ReadError& error) {
            EXPECT_EQ(error.path(), c.failingPath) << c.name;
        }
    }
}

TEST(ThemeIndexTest, AbsentThemeNamesAreNeverWritten) {
    auto input = indexJson();
    // Null reads as absent, and absent is written by leaving the key out. The two lists differ: an
    // empty index still writes them as [], since decoding refuses an index without "themes" or
    // "schedule".
    input["activeTheme"] = nullptr;
    const auto index = ThemeIndex::fromJson(input);
    EXPECT_FALSE(index.activeTheme);
    const auto written = index.toJson();
    EXPECT_FALSE(written.contains("activeTheme"));
    EXPECT_FALSE(written.contains("fallbackTheme"));
    EXPECT_EQ(ThemeIndex::empty().toJson(), json({{"schemaVersion", 1}, {"themes", json::array()}, {"schedule", json::array()}}));
}

TEST(ThemeIndexTest, UuidsReadInEitherCaseAndAreWrittenUpper) {
    const auto lower = ThemeScheduleEntry::fromJson(scheduleEntry("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
    const auto upper = ThemeScheduleEntry::fromJson(scheduleEntry());
    // Both spellings are brought to upper case, so an id read in lower case compares equal to its
    // upper-case twin.
    EXPECT_EQ(lower.toJson().at("id"), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(lower, upper);
}

TEST(ThemeIndexTest, EqualityIsFieldByFieldAndOrdered) {
    const auto entry = ThemeScheduleEntry::fromJson(scheduleEntry());
    auto other = entry;
    other.recurringYearly = false;
    EXPECT_NE(entry, other);
    other = entry;
    // Times are held more finely than the whole seconds the text form can carry, and equality must
    // not round them.
    other.startDate += milliseconds(1);  // instants compare exactly
    EXPECT_NE(entry, other);

    auto twoThemes = indexJson();
    twoThemes["themes"].push_back({{"name", "summer"}, {"displayName", "Summer"}, {"createdAt", "2025-01-02T03:04:05Z"},
                                   {"modifiedAt", "2025-01-02T03:04:05Z"}});
    // Both documents hold the same two themes, so position is the sole difference.
    auto swapped = twoThemes;
    std::swap(swapped["themes"][0], swapped["themes"][1]);
    EXPECT_NE(ThemeIndex::fromJson(twoThemes), ThemeIndex::fromJson(swapped));
}

TEST(ThemeIndexTest, BundleManifestNeedsEveryKey) {
    // exportedAt has a blank in place of the T and no Z, a form parseIso8601Utc refuses. It
    // survives the round trip because the manifest keeps it as plain text.
    const json manifest = {{"schemaVersion", 1},          {"themeName", "winter"},       {"displayName", "Winter"},
                           {"contents", {"theme.json"}},  {"sourceMevoVersion", "1.0"},  {"exportedAt", "2026-10-01 04:00"},
                           {"schedule", json::array({scheduleEntry()})}};
    EXPECT_EQ(ThemeBundleManifest::fromJson(manifest).toJson(), manifest);
    for (const char* key : {"schedule", "contents", "exportedAt"}) {
        auto lacking = manifest;
        lacking.erase(key);
        EXPECT_THROW(ThemeBundleManifest::fromJson(lacking), wire::ReadError) << key;
    }
}

TEST(Iso8601UtcTest, AcceptsOnlyWholeSecondsInUtc) {
    EXPECT_EQ(parseIso8601Utc("1970-01-01T00:00:00Z"), Clock::TimePoint{});
    EXPECT_EQ(parseIso8601Utc("2024-02-29T23:59:59Z"), sys_days(2024y / 2 / 29) + 23h + 59min + 59s);
    // Each text is one step away from a valid one: a fraction, an offset, no zone, or a field just
    // past its end. Days are checked against the month and year, so 29 February passes in 2024 but
    // not in 2025. Second 60 is refused, so leap seconds cannot be expressed. "+026" has the right
    // length, but a sign may not stand in for a year digit.
    for (const char* text : {"2026-10-01T04:00:00.5Z", "2026-10-01T04:00:00+02:00", "2026-10-01T04:00:00", "2026-13-01T04:00:00Z",
                             "2026-04-31T04:00:00Z", "2025-02-29T04:00:00Z", "2026-10-01T24:00:00Z", "2026-10-01T04:60:00Z",
                             "2026-10-01T04:00:60Z", "2026-10-01t04:00:00z", "2026-10-01 04:00:00Z", "+026-10-01T04:00:00Z",
                             "2026-10-01T04:00:00Z ", ""}) {
        EXPECT_FALSE(parseIso8601Utc(text)) << text;
    }
}

TEST(ThemeImageSlotTest, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(themeImageSlot("logo"), ThemeImageSlot::logo);
    EXPECT_FALSE(themeImageSlot("Logo"));
    EXPECT_FALSE(themeImageSlot(""));
    // Takes each listed slot to its raw value and back. A new slot is covered here once it is in
    // kThemeImageSlots, and it then needs a help text too.
    for (const auto slot : kThemeImageSlots) {
        EXPECT_EQ(themeImageSlot(rawValue(slot)), slot);
        EXPECT_FALSE(helpText(slot).empty());
    }
    EXPECT_EQ(helpText(ThemeImageSlot::splash), "Full-screen background on the landing page. Recommended 1920\u00d71080 PNG.");
}

}  // namespace
}  // namespace mevo
