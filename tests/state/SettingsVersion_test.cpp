/*
 * Pins the fleet fingerprint to known eight-digit values and shows what does and does not change
 * it. The first test feeds fleets straight to `settingsVersion`; the second goes through settings
 * loaded from a file and changes them step by step.
 */
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "state/SettingsVersion.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

TEST(SettingsVersionTest, FingerprintsTheSortedEntries) {
    struct Case {
        const char* name;
        KioskSettings fleet;
        std::string expected;
    };
    // The pairs are given out of order on purpose: listing `b` before `a` must still hash the text
    // "a=1&b=2".
    const Case cases[] = {
        {"empty fleet: SHA-256 of empty text", {}, "e3b0c442"},
        {"a=1&b=2", {{"b", "2"}, {"a", "1"}}, "8e85be58"},
        // Byte order: "B" (0x42) sorts before "a" (0x61), and "é" (0xC3 0xA9) after "z".
        {"upper case first", {{"a", "1"}, {"B", "2"}}, "a112b30f"},
        {"UTF-8 keys after ASCII", {{"\xC3\xA9", "1"}, {"z", "2"}}, "31478fd3"},
        {"nothing escaped", {{"a", "x&y=z"}}, "4bf31e31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingsVersion(c.fleet), c.expected);
    }
}

TEST(SettingsVersionTest, ChangesWithAnyValueAndNotWithOverrides) {
    testing::TempHome home;
    std::filesystem::create_directories(home.paths().configFolder());
    // The file is written before the settings are opened, so the first fingerprint comes from
    // loaded values.
    ASSERT_FALSE(writeFileAtomically(home.paths().settingsFile(),
                                     json{{"fleetSettings", {{"b", "2"}, {"a", "1"}}}}.dump(), 0600));
    const auto settings = AppSettings::open(home.paths());
    EXPECT_EQ(settingsVersion(settings->fleetSettings()), "8e85be58");

    // The override gives kiosk K its own `a`, while the fleet's `a` stays "1" and so does the
    // fingerprint.
    ASSERT_FALSE(settings->updatePerKioskSettings("K", [](KioskSettings& own) { own["a"] = "9"; }));
    EXPECT_EQ(settingsVersion(settings->fleetSettings()), "8e85be58");

    ASSERT_FALSE(settings->updateFleetSettings([](KioskSettings& fleet) { fleet["b"] = "3"; }));
    EXPECT_NE(settingsVersion(settings->fleetSettings()), "8e85be58");

    // One value that is not text empties the whole fleet for the fingerprint.
    ASSERT_FALSE(settings->set("fleetSettings", json{{"a", "1"}, {"n", 2}}));
    // The same value as for the empty fleet above, although `a` is still valid text.
    EXPECT_EQ(settingsVersion(settings->fleetSettings()), "e3b0c442");
}

}  // namespace
}  // namespace mevo
