/*
 * These tests cover the fleet dictionary, the per-kiosk entries laid over it, and the writers that
 * change either one. Most tests write a settings file first, open it, and then compare what the
 * readers return or what the file holds afterwards. Reading is strict: one value that is not text
 * voids the dictionary holding it. Writing is lenient: it salvages what can be turned into text,
 * so a write can bring a fleet back that had been reading as empty. Each writer takes a callback
 * that edits the current entries, and concurrent calls must not lose one another's edits.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

class FleetSettingsTest : public ::testing::Test {
protected:
    // A settings file holding `stored`, opened as the program opens it.
    std::shared_ptr<AppSettings> settingsWith(const json& stored) {
        // The folder has to exist before the file can be written into it.
        std::filesystem::create_directories(home.paths().configFolder());
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. A false
        // result means that the write succeeded.
        EXPECT_FALSE(writeFileAtomically(home.paths().settingsFile(), stored.dump(), 0600));
        return AppSettings::open(home.paths(), clock);
    }
    // Reading the file again, rather than asking the settings object, proves that a change reached
    // the disk.
    json storedFile() { return json::parse(readFile(home.paths().settingsFile()).value()); }

    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

// The effective settings start from the fleet, and the kiosk's own entry then replaces or adds
// keys. A malformed part counts as empty without spoiling the other part.
TEST_F(FleetSettingsTest, EffectiveSettingsOverlayTheKioskOnTheFleet) {
    struct Case {
        const char* what;
        json stored;
        std::string kioskId;
        KioskSettings expected;
    };
    const json fleet = {{"a", "1"}, {"b", "2"}};
    const json perKiosk = {{"K", {{"b", "3"}, {"c", "4"}}}};
    // In the first case the fleet gives a=1 and b=2, and entry "K" gives b=3 and c=4, so b ends as
    // 3 and all three keys appear. With a number in the fleet even the good a=1 is lost, and only
    // the kiosk's entry remains.
    const std::vector<Case> cases = {
        {"overrides replace and add", {{"fleetSettings", fleet}, {"perKioskSettings", perKiosk}}, "K",
         {{"a", "1"}, {"b", "3"}, {"c", "4"}}},
        {"ids compare exactly", {{"fleetSettings", fleet}, {"perKioskSettings", perKiosk}}, "k", {{"a", "1"}, {"b", "2"}}},
        {"unknown kiosk", {{"fleetSettings", fleet}, {"perKioskSettings", perKiosk}}, "Z", {{"a", "1"}, {"b", "2"}}},
        {"a numeric fleet value empties the fleet",
         {{"fleetSettings", {{"a", "1"}, {"idleTimeoutSeconds", 60}}}, {"perKioskSettings", perKiosk}}, "K",
         {{"b", "3"}, {"c", "4"}}},
        {"fleet not a dictionary", {{"fleetSettings", "a=1"}, {"perKioskSettings", perKiosk}}, "K", {{"b", "3"}, {"c", "4"}}},
        {"another kiosk's malformed entry",
         {{"fleetSettings", fleet},
          {"perKioskSettings", {{"K", {{"b", "3"}}}, {"X", 5}, {"Y", {{"n", 1}}}, {"Z", json::array()}}}},
         "K", {{"a", "1"}, {"b", "3"}}},
        {"own malformed entry is ignored",
         {{"fleetSettings", fleet}, {"perKioskSettings", {{"K", {{"b", "3"}, {"n", true}}}}}}, "K", {{"a", "1"}, {"b", "2"}}},
        {"nothing stored", json::object(), "K", {}},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file and opens it anew, so nothing carries over from the
        // case before.
        auto settings = settingsWith(c.stored);
        EXPECT_EQ(settings->effectiveKioskSettings(c.kioskId), c.expected) << c.what;
    }
}

// Damage stays within one entry: "B" is not a dictionary and "C" holds an array, so both are left
// out while "A" survives. An empty dictionary is well formed, so "D" is listed with no settings.
TEST_F(FleetSettingsTest, PerKioskEntriesAreReadOneByOne) {
    auto settings = settingsWith(
        {{"perKioskSettings", {{"A", {{"assignedDisplayName", "Front"}}}, {"B", 5}, {"C", {{"x", json::array()}}}, {"D", json::object()}}}});
    const std::map<std::string, KioskSettings> expected = {{"A", {{"assignedDisplayName", "Front"}}}, {"D", {}}};
    EXPECT_EQ(settings->perKioskSettings(), expected);
}

// The lock falls back to open: other spellings, a missing key, a missing fleet and a fleet voided
// by a number all read as not locked.
TEST_F(FleetSettingsTest, LockReadsTrueOnlyForExactTrue) {
    struct Case {
        std::optional<json> fleet;
        bool expected;
    };
    const std::vector<Case> cases = {
        {json{{"kioskSettingsLocked", "true"}}, true},
        {json{{"kioskSettingsLocked", "TRUE"}}, false},
        {json{{"kioskSettingsLocked", "yes"}}, false},
        {json{{"kioskSettingsLocked", "false"}}, false},
        {json{{"other", "true"}}, false},
        {json{{"kioskSettingsLocked", "true"}, {"idleTimeoutSeconds", 60}}, false},  // the whole fleet reads as empty
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        // An absent fleet is stored by leaving the key out, which is a different case from storing
        // an empty dictionary.
        auto settings = settingsWith(c.fleet ? json{{"fleetSettings", *c.fleet}} : json::object());
        EXPECT_EQ(settings->kioskSettingsLocked(), c.expected) << (c.fleet ? c.fleet->dump() : "<absent>");
    }
}

// Setting the lock edits one key within the existing fleet. Unlocking stores the text "false" and
// does not remove the key.
TEST_F(FleetSettingsTest, WritingTheLockKeepsEveryOtherFleetValue) {
    auto settings = settingsWith({{"fleetSettings", {{"contactCaptureType", "email"}, {"staffReprintPin", "1234"}}}});
    EXPECT_FALSE(settings->setKioskSettingsLocked(true));
    EXPECT_EQ(storedFile()["fleetSettings"],
              (json{{"contactCaptureType", "email"}, {"staffReprintPin", "1234"}, {"kioskSettingsLocked", "true"}}));
    EXPECT_TRUE(settings->kioskSettingsLocked());
    EXPECT_FALSE(settings->setKioskSettingsLocked(false));
    EXPECT_EQ(storedFile()["fleetSettings"]["kioskSettingsLocked"], "false");
    EXPECT_FALSE(settings->kioskSettingsLocked());
}

// Numbers and booleans have a text form and are kept, so 60 becomes "60" and true becomes "true".
// Arrays and objects have none and are dropped, even when empty.
TEST_F(FleetSettingsTest, WritersSalvageValuesThatAreNotText) {
    // As an import or a hand edit can leave it: the reading rule makes this fleet empty.
    auto settings = settingsWith({{"fleetSettings",
                                   {{"idleTimeoutSeconds", 60},
                                    {"contactCaptureType", "email"},
                                    {"idleCountdownSeconds", 7.5},
                                    {"kioskAllowBrowse", true},
                                    {"broken", json::array({1})},
                                    {"nested", json::object()}}}});
    // This confirms the starting point: before the write, the strict reader finds nothing in the
    // fleet.
    ASSERT_TRUE(settings->fleetSettings().empty());
    EXPECT_FALSE(settings->setKioskSettingsLocked(true));
    const KioskSettings expected = {{"idleTimeoutSeconds", "60"},
                                    {"contactCaptureType", "email"},
                                    {"idleCountdownSeconds", "7.5"},
                                    {"kioskAllowBrowse", "true"},
                                    {"kioskSettingsLocked", "true"}};
    // All values are now text, so the strict reader accepts the fleet again, and the file agrees
    // with it.
    EXPECT_EQ(settings->fleetSettings(), expected);
    EXPECT_EQ(storedFile()["fleetSettings"], json(expected));
}

// A stored text has no entries to salvage, so the callback starts from an empty fleet and its
// result replaces the old value.
TEST_F(FleetSettingsTest, FleetWriterStartsFreshFromAStoredNonDictionary) {
    auto settings = settingsWith({{"fleetSettings", "garbage"}});
    EXPECT_FALSE(settings->updateFleetSettings([](KioskSettings& fleet) { fleet["idleTimeoutSeconds"] = "90"; }));
    EXPECT_EQ(storedFile()["fleetSettings"], (json{{"idleTimeoutSeconds", "90"}}));
}

// Salvaging is limited to the entry being written. The malformed entries "B" and "C" must come
// through unchanged, since rewriting them would destroy data that belongs to other kiosks.
TEST_F(FleetSettingsTest, PerKioskWriterTouchesOnlyItsOwnEntry) {
    const json others = {{"B", 5}, {"C", {{"x", json::array()}}}, {"D", {{"assignedDisplayName", "Back"}}}};
    json perKiosk = others;
    // The kiosk's own entry mixes a number, a text and an object: the write turns 30 into "30",
    // keeps "yes" and drops the object.
    perKiosk["A"] = {{"idleTimeoutSeconds", 30}, {"keep", "yes"}, {"bad", json::object()}};
    auto settings = settingsWith({{"perKioskSettings", perKiosk}, {"fleetSettings", {{"a", "1"}}}});

    EXPECT_FALSE(settings->updatePerKioskSettings("A", [](KioskSettings& entry) { entry["assignedDisplayName"] = "Front"; }));
    auto expected = others;
    expected["A"] = {{"idleTimeoutSeconds", "30"}, {"keep", "yes"}, {"assignedDisplayName", "Front"}};
    EXPECT_EQ(storedFile()["perKioskSettings"], expected);
    EXPECT_EQ(storedFile()["fleetSettings"], (json{{"a", "1"}}));

    // A new kiosk gets an entry; clearing an entry removes it.
    EXPECT_FALSE(settings->updatePerKioskSettings("E", [](KioskSettings& entry) { entry["x"] = "1"; }));
    EXPECT_EQ(storedFile()["perKioskSettings"]["E"], (json{{"x", "1"}}));
    // An entry left empty by the callback is removed from the file, so it does not stay behind as
    // an empty dictionary.
    EXPECT_FALSE(settings->updatePerKioskSettings("A", [](KioskSettings& entry) { entry.clear(); }));
    EXPECT_FALSE(storedFile()["perKioskSettings"].contains("A"));
    EXPECT_EQ(storedFile()["perKioskSettings"]["B"], 5);

    // The new entry "E" adds x to the fleet's a, and the fleet has not been touched by any of
    // these writes.
    EXPECT_EQ(settings->effectiveKioskSettings("E"), (KioskSettings{{"a", "1"}, {"x", "1"}}));
}

// When the outer value is not a dictionary there are no other entries to protect, so it is
// replaced whole.
TEST_F(FleetSettingsTest, PerKioskWriterReplacesAStoredNonDictionary) {
    auto settings = settingsWith({{"perKioskSettings", json::array({1, 2})}});
    EXPECT_FALSE(settings->updatePerKioskSettings("A", [](KioskSettings& entry) { entry["x"] = "1"; }));
    EXPECT_EQ(storedFile()["perKioskSettings"], (json{{"A", {{"x", "1"}}}}));
}

// Each update reads, edits and writes back. If two of them overlapped, the later one would erase
// the earlier one's key, and the totals below would fall short.
TEST_F(FleetSettingsTest, ConcurrentWritersLoseNothing) {
    auto settings = settingsWith(json::object());
    constexpr int kThreads = 8;
    constexpr int kWritesEach = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before those variables
        // go away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWritesEach; ++i) {
                // Each key is unique to its thread and round, so the fleet must end with 8 × 5 =
                // 40 keys and each of the 8 kiosk entries with 5.
                const auto key = "k" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_FALSE(settings->updateFleetSettings([&](KioskSettings& fleet) { fleet[key] = "v"; }));
                EXPECT_FALSE(settings->updatePerKioskSettings("K" + std::to_string(t),
                                                              [&](KioskSettings& entry) { entry[key] = "v"; }));
            }
        });
    }
    // The counts mean something only once every writer has finished.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(settings->fleetSettings().size(), static_cast<std::size_t>(kThreads * kWritesEach));
    const auto perKiosk = settings->perKioskSettings();
    ASSERT_EQ(perKiosk.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [kioskId, entry] : perKiosk) EXPECT_EQ(entry.size(), static_cast<std::size_t>(kWritesEach)) << kioskId;
    // And it is all on disk.
    auto reopened = AppSettings::open(home.paths(), clock);
    // A second instance opened from the file must see the same fleet as the one that wrote it.
    EXPECT_EQ(reopened->fleetSettings(), settings->fleetSettings());
}

}  // namespace
}  // namespace mevo
