/*
 * These tests check how live sessions, last-seen marks and per-kiosk overrides are merged into one
 * sorted device list, and how each row gets its subtitle. The input holds all three sources and
 * the current time, so the results depend on nothing else. The age and mode texts are also checked
 * on their own.
 */
#include <gtest/gtest.h>

#include "state/DeviceList.h"

namespace mevo {
namespace {

using std::chrono::seconds;

// A fixed present keeps the cases at the edges exact to the second.
const Clock::TimePoint kNow(seconds(1'800'000'000));

KioskSession sessionAged(const std::string& id, seconds age) {
    KioskSession session;
    session.kioskId = id;
    session.updatedAt = kNow - age;
    return session;
}

// Last-seen marks are plain seconds counted from a reference date, not time points, so ages have
// to be converted first.
double seenAgo(seconds age) { return secondsSinceReferenceDate(kNow - age); }

// A session 5 seconds old counts as online and one 120 seconds old does not. A mark counts for
// less than three days: 259,199 seconds is listed, exactly 259,200 is not. Having an override
// entry, even an empty one, lists a kiosk whatever its age. Byte order puts capitals first, and
// "Kiosk-10" before "Kiosk-2".
TEST(DeviceListTest, ListsOnlineRecentAndOverriddenKiosksInByteOrder) {
    const std::map<std::string, KioskSession> sessions{{"kiosk-1", sessionAged("kiosk-1", seconds(5))},
                                                       {"stale", sessionAged("stale", seconds(120))}};
    const std::map<std::string, double> seen{{"Kiosk-2", seenAgo(seconds(259'199))},
                                             {"gone", seenAgo(seconds(259'201))},
                                             {"edge", seenAgo(seconds(259'200))},
                                             {"kept", seenAgo(seconds(259'201))}};
    const std::map<std::string, KioskSettings> overrides{{"Kiosk-10", {}}, {"kept", {{"allowRotate", "false"}}}};
    const DeviceListInput input{sessions, seen, overrides, kNow};
    EXPECT_EQ(deviceListIds(input), (std::vector<std::string>{"Kiosk-10", "Kiosk-2", "kept", "kiosk-1"}));

    const auto rows = deviceRows(input);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], (DeviceRow{"kept", false, "3d ago"}));  // the age, not the count, when offline
    EXPECT_EQ(rows[3], (DeviceRow{"kiosk-1", true, ""}));
    EXPECT_EQ(rows[0].subtitle, "");
}

// An offline kiosk with a mark shows its age; otherwise the overrides are counted, including those
// with empty values. The online flag is taken from the argument, so "K" gives either text despite
// its fresh session.
TEST(DeviceListTest, SubtitleCountsOverridesOfAKioskWithoutAnAgeToShow) {
    const std::map<std::string, KioskSession> sessions{{"K", sessionAged("K", seconds(1))}};
    const std::map<std::string, double> seen{{"K", seenAgo(seconds(7200))}};
    const std::map<std::string, KioskSettings> overrides{{"K", {{"a", "1"}, {"b", ""}}}, {"L", {{"a", "1"}}}};
    const DeviceListInput input{sessions, seen, overrides, kNow};
    EXPECT_EQ(deviceSubtitle("K", true, input), "2 overrides");  // online: its mark is not shown
    EXPECT_EQ(deviceSubtitle("L", false, input), "1 override");
    EXPECT_EQ(deviceSubtitle("K", false, input), "2h ago");
    EXPECT_EQ(deviceSubtitle("M", false, input), "");
}

// Division drops the remainder, so 3,599 seconds is 59 minutes and not an hour. A mark in the
// future reads as "just now".
TEST(DeviceListTest, AgesInWholeUnitsCutDown) {
    const std::vector<std::pair<int, const char*>> cases = {
        {-30, "just now"}, {59, "just now"},    {60, "1m ago"},     {3'599, "59m ago"},
        {3'600, "1h ago"}, {86'399, "23h ago"}, {172'800, "2d ago"}, {259'201, "3d ago"},
    };
    for (const auto& [age, text] : cases) EXPECT_EQ(ageText(kNow - seconds(age), kNow), text) << age;
}

// A kiosk without a mark reads as offline, and an unknown mode is shown by its raw name.
TEST(DeviceListTest, LastSeenAndModeNames) {
    const std::map<std::string, double> seen{{"K", seenAgo(seconds(90))}};
    EXPECT_EQ(lastSeenText("K", seen, kNow), "Last seen 1m ago");
    EXPECT_EQ(lastSeenText("L", seen, kNow), "Last seen offline");
    EXPECT_EQ(kioskModeName("themed"), "Self Service \u2014 Themed");
    EXPECT_EQ(kioskModeName("classic"), "Self Service \u2014 Simple");
    EXPECT_EQ(kioskModeName("standalone"), "Standalone");
    EXPECT_EQ(kioskModeName("kiosk2"), "kiosk2");
}

}  // namespace
}  // namespace mevo
