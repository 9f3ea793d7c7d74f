/*
 * Checks how AppSettings turns stored JSON into typed reads, and when changes reach the settings
 * file. Tests of reading seed an in-memory SettingsStore through settingsWith; tests of
 * persistence use the real file in a temporary home and reopen it to see what was written. Kiosk
 * marks pass through two stages: markKioskSeen holds a mark in memory, seenKiosks reads stored and
 * pending marks together, and flushSeenKiosks prunes and writes them. Setters and flushes return
 * an optional error text, so EXPECT_FALSE on them means success.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

// The home and the clock are shared by the settings a test creates, so a second AppSettings opened
// on home.paths() reads the file the first one wrote, and advancing the clock moves time for both.
class AppSettingsTest : public ::testing::Test {
protected:
    // Seeds a new store with one set call per key of the given object, so values keep their JSON
    // type: "5" and 5 stay different inputs. An empty object gives settings where each key is
    // absent.
    AppSettings settingsWith(const json& stored) {
        auto store = SettingsStore::inMemory();
        for (const auto& [key, value] : stored.items()) EXPECT_FALSE(store->set(key, value));
        return AppSettings(store, home.paths(), clock);
    }
    // The settings file, whose writes fail with "disk full" while `failing` is set.
    std::shared_ptr<SettingsStore> fileStoreFailingWhile(const bool& failing) {
        // The writer captures the caller's bool by reference, so flipping it later changes how the
        // next write ends without reopening the store. That bool must therefore outlive the store.
        // An empty optional from the writer means the write succeeded.
        return SettingsStore::open(home.paths().settingsFile(), [&failing](const std::filesystem::path& file, std::string_view text) {
                   return failing ? std::optional<std::string>("disk full") : writeFileAtomically(file, text, 0600);
               }).store;
    }
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

// Every named accessor, its default and its coercions: {key, stored value or absent, expected read}.
TEST_F(AppSettingsTest, AccessorDefaultsAndCoercions) {
    // Expected values are JSON so that one table can hold texts, numbers, booleans and lists; an
    // absent stored value stands for a key that was never set.
    struct Case {
        std::string key;
        std::optional<json> stored;
        json expected;
    };
    // The default folder is derived from the home directory, so the expected text has to be built
    // from this test's temporary home.
    const std::string defaultImages = (home.path() / "Corvanta" / "MAIN IMAGES FOLDER").string();
    // Coercion differs per key. previewMaxWidth is lenient: "800" reads as 800, 640.9 is cut to
    // 640, and "wide" gives 0 instead of the default 1920. orderSheetHoldSeconds is strict: 5 and
    // 7.0 are taken, while "5" and 5.5 fall back to 10. autoStartOnLaunch understands the text
    // "NO", but registrationRequireConfirm ignores text, so a stored "false" still reads true and
    // turning it off takes a real false or 0. The lists split on commas, trim spaces but not
    // newlines, drop empty parts and keep duplicates.
    const std::vector<Case> cases = {
        {"imagesFolderPath", std::nullopt, defaultImages},
        {"imagesFolderPath", "/srv/photos", "/srv/photos"},
        {"imagesFolderPath", 42, "42"},
        {"imagesFolderPath", json::array(), defaultImages},
        {"previewMaxWidth", std::nullopt, 1920},
        {"previewMaxWidth", "800", 800},
        {"previewMaxWidth", "wide", 0},
        {"previewMaxWidth", 640.9, 640},
        {"previewMaxWidth", true, 1},
        {"imageSearchScope", std::nullopt, "todayThenAll"},
        {"imageSearchScope", "todayOnly", "todayOnly"},
        {"imageSearchScope", "all", "all"},
        {"imageSearchScope", "TODAYONLY", "todayThenAll"},
        {"autoStartOnLaunch", std::nullopt, true},
        {"autoStartOnLaunch", "NO", false},
        {"autoStartOnLaunch", "YES", true},
        {"autoStartOnLaunch", 0, false},
        {"autoStartOnLaunch", 2, true},
        {"keepAlive", false, false},
        {"keepAlive", "0", false},
        {"featureThemedMode", std::nullopt, true},
        {"featureThemedMode", "false", false},
        {"featureBackgrounds", "true", true},
        {"registrationRequireConfirm", std::nullopt, true},
        {"registrationRequireConfirm", "false", true},
        {"registrationRequireConfirm", false, false},
        {"registrationRequireConfirm", 0, false},
        {"registrationRequireConfirm", 2, true},
        {"sendEmail", false, false},
        {"sendEmail", json::array(), true},
        {"orderSheetPrintCustomerDetails", false, false},
        {"orderDetailsShowCustomerDetails", "no", true},
        {"orderSheetHoldSeconds", std::nullopt, 10},
        {"orderSheetHoldSeconds", "5", 10},
        {"orderSheetHoldSeconds", 5, 5},
        {"orderSheetHoldSeconds", 5.5, 10},
        {"orderSheetHoldSeconds", 7.0, 7},
        {"operatingMode", std::nullopt, "setup"},
        {"operatingMode", "inOperation", "inOperation"},
        {"operatingMode", "inoperation", "setup"},
        {"operatingMode", "Setup", "setup"},
        {"defaultSection", std::nullopt, ""},
        {"defaultSection", "status", "status"},
        {"defaultSection", 7, "7"},
        {"remotePrintBaseURL", std::nullopt, AppSettings::kDefaultRemotePrintBaseURL},
        {"addonPlus", " 101, ,102 ,,", json::array({"101", "102"})},
        {"addonPlus", "", json::array()},
        {"addonPlus", std::nullopt, json::array()},
        {"digitalPlu", "7\n, 8", json::array({"7\n", "8"})},
        {"digitalPlu", "a,a", json::array({"a", "a"})},
    };
    // Each row gets its own store, so no value from an earlier row can hide a missing default.
    for (const auto& c : cases) {
        auto settings = settingsWith(c.stored ? json{{c.key, *c.stored}} : json::object());
        json actual;
        // The chain maps the key to its accessor by hand. A new key in the table needs a branch
        // here too, or the final else fails the test and returns at once, leaving later rows
        // unchecked. The two enum accessors go through toString to be comparable as JSON text.
        if (c.key == "imagesFolderPath") actual = settings.imagesFolderPath();
        else if (c.key == "previewMaxWidth") actual = settings.previewMaxWidth();
        else if (c.key == "imageSearchScope") actual = toString(settings.imageSearchScope());
        else if (c.key == "autoStartOnLaunch") actual = settings.autoStartOnLaunch();
        else if (c.key == "keepAlive") actual = settings.keepAlive();
        else if (c.key == "featureThemedMode") actual = settings.featureThemedMode();
        else if (c.key == "featureBackgrounds") actual = settings.featureBackgrounds();
        else if (c.key == "registrationRequireConfirm") actual = settings.registrationRequireConfirm();
        else if (c.key == "sendEmail") actual = settings.sendEmail();
        else if (c.key == "orderSheetPrintCustomerDetails") actual = settings.orderSheetPrintCustomerDetails();
        else if (c.key == "orderDetailsShowCustomerDetails") actual = settings.orderDetailsShowCustomerDetails();
        else if (c.key == "orderSheetHoldSeconds") actual = settings.orderSheetHoldSeconds();
        else if (c.key == "operatingMode") actual = toString(settings.operatingMode());
        else if (c.key == "defaultSection") actual = settings.defaultSection();
        else if (c.key == "remotePrintBaseURL") actual = settings.remotePrintBaseURL();
        else if (c.key == "addonPlus") actual = settings.addonPlus();
        else if (c.key == "digitalPlu") actual = settings.digitalPlu();
        else FAIL() << "no accessor for " << c.key;
        // dump() keeps the quotes of a stored text, so a failure message tells "5" from 5.
        EXPECT_EQ(actual, c.expected) << c.key << " stored " << (c.stored ? c.stored->dump() : "<absent>");
    }
}

// The outside services' addresses: none built in; usable when https, or http to this machine.
TEST_F(AppSettingsTest, ServiceAddressesAreUsableOnlyWhenHttpsOrLoopback) {
    // An empty usable value means the accessor must report no address at all, whatever was stored.
    struct Case {
        std::optional<json> stored;
        std::optional<std::string> usable;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"https://gallery.example/api", "https://gallery.example/api"},
        {"HTTPS://gallery.example:8443", "HTTPS://gallery.example:8443"},
        {"http://gallery.example/api", std::nullopt},
        {"http://127.0.0.1:8080/api", "http://127.0.0.1:8080/api"},
        {"http://localhost:9/", "http://localhost:9/"},
        {"http://[::1]:9/", "http://[::1]:9/"},
        {"http://127.0.0.2/", std::nullopt},
        {"http://localhost.example/", std::nullopt},
        {"ftp://gallery.example/", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"not a url", std::nullopt},
        {"https://", std::nullopt},
        {443, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string shown = c.stored ? c.stored->dump() : "<absent>";
        // The three services follow the same rule, so each row is run against each key, with the
        // other two left absent.
        for (const char* key : {"galleryUploadBaseURL", "gallerySecureBaseURL", "photoFindingBaseURL"}) {
            auto settings = settingsWith(c.stored ? json{{key, *c.stored}} : json::object());
            std::optional<std::string> actual;
            if (std::string(key) == "galleryUploadBaseURL") actual = settings.galleryUploadBaseURL();
            else if (std::string(key) == "gallerySecureBaseURL") actual = settings.gallerySecureBaseURL();
            else actual = settings.photoFindingBaseURL();
            EXPECT_EQ(actual, c.usable) << key << " stored " << shown;
        }
    }
}

// The value must be stored as text that parses. An object stored directly gives nothing, even
// though it is already JSON, and text that fails to parse gives nothing instead of throwing.
TEST_F(AppSettingsTest, JsonTextReadsOnlyTextHoldingJson) {
    EXPECT_FALSE(settingsWith({{"taxConfig", json{{"a", 1}}}}).jsonText("taxConfig"));
    EXPECT_FALSE(settingsWith({{"taxConfig", "{not json"}}).jsonText("taxConfig"));
    EXPECT_EQ(settingsWith({{"taxConfig", "{\"a\":1}"}}).jsonText("taxConfig").value(), (json{{"a", 1}}));
    auto settings = settingsWith(json::object());
    EXPECT_FALSE(settings.setJsonText("taxConfig", json{{"rate", 0.08}}));
    // setJsonText stores the compact serialized text, not the object, which is the form jsonText
    // can read back.
    EXPECT_EQ(settings.value("taxConfig").value(), "{\"rate\":0.08}");
}

// An absent order and an empty order are different answers: Order() holds no list, while a stored
// empty array gives a list with no entries. Code that treats them alike would lose that
// distinction.
TEST_F(AppSettingsTest, ScreenOrderReadsOnlyAnArrayOfTexts) {
    using Order = std::optional<std::vector<std::string>>;
    EXPECT_EQ(settingsWith(json::object()).advancedBuilderScreenOrder(), Order());
    EXPECT_EQ(settingsWith({{"advancedBuilderScreenOrder", json::array()}}).advancedBuilderScreenOrder(),
              Order(std::vector<std::string>{}));
    EXPECT_EQ(settingsWith({{"advancedBuilderScreenOrder", json{"home", "common"}}}).advancedBuilderScreenOrder(),
              Order({"home", "common"}));
    // One entry that is not text voids the whole array; "home" is not salvaged from it.
    EXPECT_EQ(settingsWith({{"advancedBuilderScreenOrder", json{"home", 1}}}).advancedBuilderScreenOrder(), Order());
    EXPECT_EQ(settingsWith({{"advancedBuilderScreenOrder", "home,common"}}).advancedBuilderScreenOrder(), Order());
    auto settings = settingsWith(json::object());
    EXPECT_FALSE(settings.setAdvancedBuilderScreenOrder({"common", "home"}));
    EXPECT_EQ(settings.value("advancedBuilderScreenOrder").value(), (json{"common", "home"}));
}

// Reading creates the id when none is stored and keeps it, so the second read returns the same
// text. Storing an empty text counts as having none, and the next read makes a different id.
TEST_F(AppSettingsTest, DeviceIdIsCreatedOnceAndRenewedWhenEmptied) {
    auto settings = settingsWith(json::object());
    const auto first = settings.tillwaveDeviceUUID();
    // The shape is 8-4-4-4-12 hexadecimal digits in upper case; the group repeated three times
    // covers the middle blocks.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")));
    EXPECT_EQ(settings.tillwaveDeviceUUID(), first);
    EXPECT_FALSE(settings.set("tillwaveDeviceUUID", ""));
    const auto renewed = settings.tillwaveDeviceUUID();
    EXPECT_NE(renewed, first);
    EXPECT_FALSE(renewed.empty());
}

// The limit is 259200 seconds, which is 3 × 24 × 3600. B is exactly that old and is dropped, while
// C is one second younger and stays, so an entry survives only below the limit. The clock stands
// still here, which keeps these ages exact through the flush.
TEST_F(AppSettingsTest, MarkKioskSeenPrunesThreeDayOldEntries) {
    const double now = secondsSinceReferenceDate(clock->now());
    auto settings = settingsWith({{"seenKiosks", {{"A", now - 10}, {"B", now - 259200}, {"C", now - 259199}}}});
    settings.markKioskSeen("A");
    EXPECT_FALSE(settings.flushSeenKiosks());
    const auto seen = settings.seenKiosks();
    ASSERT_EQ(seen.size(), 2u);
    // The new mark replaced the stored time of ten seconds ago.
    EXPECT_DOUBLE_EQ(seen.at("A"), now);
    EXPECT_TRUE(seen.count("C"));
}

// One value that is not a number makes the whole dictionary read as empty, so the valid entry B
// goes as well. The next mark then starts from nothing, which leaves K alone in the result.
TEST_F(AppSettingsTest, MarkKioskSeenResetsADictionaryWithABadValue) {
    auto settings = settingsWith({{"seenKiosks", {{"A", "yesterday"}, {"B", 5.0}}}});
    EXPECT_TRUE(settings.seenKiosks().empty());
    settings.markKioskSeen("K");
    const auto seen = settings.seenKiosks();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen.count("K"));
}

TEST_F(AppSettingsTest, ConcurrentMarksAreNeverLost) {
    auto settings = AppSettings::open(home.paths(), clock);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while earlier threads run. With 8
        // threads and 10 marks each, the ids are all distinct, so any lost update shows as fewer
        // than 80 entries.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) settings->markKioskSeen("kiosk-" + std::to_string(t) + "-" + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(settings->seenKiosks().size(), 80u);
    EXPECT_FALSE(settings->flushSeenKiosks());
    // A second instance reads the file itself, which proves that the flush wrote all the marks and
    // that the count above did not come from memory alone.
    auto reopened = AppSettings::open(home.paths(), clock);
    EXPECT_EQ(reopened->seenKiosks().size(), 80u);
}

// Kiosks poll every second; the file is written only when the marks are flushed, which the
// program does every 30 s: a minute of 40 kiosks is two writes, and reads see every mark.
TEST_F(AppSettingsTest, PollingKiosksWriteTheFileOnlyWhenFlushed) {
    // Counts calls of the writer; it is atomic so that a write from any of the kiosk threads would
    // be counted correctly too.
    std::atomic<int> writes = 0;
    auto store = SettingsStore::open(home.paths().settingsFile(), [&](const std::filesystem::path& file, std::string_view text) {
        ++writes;
        return writeFileAtomically(file, text, 0600);
    }).store;
    AppSettings settings(store, home.paths(), clock);
    for (int second = 1; second <= 60; ++second) {
        std::vector<std::thread> kiosks;
        // The same 40 ids return each second, so the map stays at 40 entries while the times in it
        // move on.
        for (int k = 0; k < 40; ++k) kiosks.emplace_back([&, k] { settings.markKioskSeen("kiosk-" + std::to_string(k)); });
        for (auto& kiosk : kiosks) kiosk.join();
        EXPECT_EQ(settings.seenKiosks().size(), 40u);
        clock->advance(std::chrono::seconds(1));
        // True at seconds 30 and 60, which gives the two writes expected below from 2400 marks.
        if (second % 30 == 0) {
            EXPECT_FALSE(settings.flushSeenKiosks());
        }
    }
    EXPECT_EQ(writes.load(), 2);
    EXPECT_FALSE(settings.flushSeenKiosks());  // nothing new: no write
    EXPECT_EQ(writes.load(), 2);
    auto reopened = AppSettings::open(home.paths(), clock);
    EXPECT_EQ(reopened->seenKiosks().size(), 40u);
}

TEST_F(AppSettingsTest, RememberedKiosksAreCappedOldestFirst) {
    auto settings = settingsWith(json::object());
    const auto cap = AppSettings::kMaxSeenKiosks;
    for (std::size_t i = 0; i < cap + 5; ++i) {
        settings.markKioskSeen("kiosk-" + std::to_string(i));
        // The step gives each kiosk its own time, so which entries are oldest is never a tie.
        clock->advance(std::chrono::milliseconds(10));
        if (i == cap / 2) {
            EXPECT_FALSE(settings.flushSeenKiosks());  // some stored, some in memory
        }
    }
    EXPECT_EQ(settings.seenKiosks().size(), cap + 5);  // stored and pending, not yet pruned
    // The flush applies the cap to stored and pending marks together. Of cap + 5 entries the five
    // oldest, kiosk-0 to kiosk-4, go, and kiosk-5 becomes the oldest one left.
    EXPECT_FALSE(settings.flushSeenKiosks());
    const auto seen = settings.seenKiosks();
    EXPECT_EQ(seen.size(), cap);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(seen.count("kiosk-" + std::to_string(i))) << i;
    EXPECT_TRUE(seen.count("kiosk-5"));
    EXPECT_TRUE(seen.count("kiosk-" + std::to_string(cap + 4)));
}

// The mode is written before it counts as changed: when the write fails, the setter returns the
// error and the old mode stays in force, both in memory and in the file.
TEST_F(AppSettingsTest, OperatingModeIsStoredAsItsRawValueOrNotAtAll) {
    bool failing = false;
    auto store = fileStoreFailingWhile(failing);
    AppSettings settings(store, home.paths(), clock);
    // Starts from a text that is no exact raw value, to show that the setter replaces it with the
    // proper spelling.
    ASSERT_FALSE(settings.set("operatingMode", "Setup"));
    EXPECT_FALSE(settings.setOperatingMode(OperatingMode::inOperation));
    EXPECT_EQ(AppSettings::open(home.paths(), clock)->value("operatingMode"), json("inOperation"));
    failing = true;
    EXPECT_EQ(settings.setOperatingMode(OperatingMode::setup).value_or(""), "disk full");
    EXPECT_EQ(settings.operatingMode(), OperatingMode::inOperation);
    failing = false;
    EXPECT_FALSE(settings.setOperatingMode(OperatingMode::setup));
    EXPECT_EQ(AppSettings::open(home.paths(), clock)->value("operatingMode"), json("setup"));
}

// Marks leave the pending set only after a successful write. Here the first flush fails, K can
// still be read, and the second flush writes it without a new mark.
TEST_F(AppSettingsTest, AFailedFlushKeepsTheMarksForTheNext) {
    bool failing = true;
    auto store = fileStoreFailingWhile(failing);
    AppSettings settings(store, home.paths(), clock);
    settings.markKioskSeen("K");
    EXPECT_EQ(settings.flushSeenKiosks().value_or(""), "disk full");
    EXPECT_TRUE(settings.seenKiosks().count("K"));
    failing = false;
    EXPECT_FALSE(settings.flushSeenKiosks());
    EXPECT_TRUE(AppSettings::open(home.paths(), clock)->seenKiosks().count("K"));
}

}  // namespace
}  // namespace mevo
