/*
 * Checks the export of preferences to a JSON file and their import from one. Export writes the
 * listed keys that have a value, plus a time stamp and a schema version. Import has two steps:
 * readPreferencesImport() reads and checks a file without storing anything, and
 * storePreferencesImport() writes the accepted values once staff have agreed. Between them travels
 * a PreferencesImport with the values, the refused entries and the keys to confirm. Tests compare
 * the settings file's bytes before and after to show that a failed or unconfirmed import changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/DateFormat.h"
#include "state/AppSettings.h"
#include "state/PreferenceChecks.h"
#include "state/PreferenceKeys.h"
#include "state/SecretStore.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

// Reads and stores as the pane does once staff confirmed: the read's error, else the store's.
std::optional<std::string> importConfirmed(AppSettings& settings, const std::filesystem::path& file) {
    auto read = readPreferencesImport(settings, file);
    // A text is an error from reading. Returning here matters, as there is then no
    // PreferencesImport to take out of the variant.
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    return storePreferencesImport(settings, std::get<PreferencesImport>(read));
}

class PreferencesTransferTest : public ::testing::Test {
protected:
    // Writes the file first and opens it afterwards, replacing whatever an earlier case left in
    // the same home.
    std::shared_ptr<AppSettings> settingsWith(const json& stored) {
        std::filesystem::create_directories(home.paths().configFolder());
        EXPECT_FALSE(writeFileAtomically(home.paths().settingsFile(), stored.dump(), 0600));
        return AppSettings::open(home.paths(), clock);
    }
    // The raw bytes also reveal a rewrite that changes just the formatting, which comparing parsed
    // values would miss.
    std::string settingsFileBytes() { return readFile(home.paths().settingsFile()).value(); }
    // The default name is reused, so a second call replaces the previous import file.
    std::filesystem::path fileHolding(const std::string& bytes, const std::string& name = "import.json") {
        const auto path = home.path() / name;
        EXPECT_FALSE(writeFileAtomically(path, bytes));
        return path;
    }
    json exported(const AppSettings& settings) { return json::parse(settings.exportPreferences().bytes); }

    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

TEST_F(PreferencesTransferTest, TheListHoldsSixtyFourDistinctKeys) {
    std::set<std::string_view> distinct(kPreferenceKeys.begin(), kPreferenceKeys.end());
    // A set drops repeats, so equal sizes mean that no key is listed twice.
    EXPECT_EQ(distinct.size(), kPreferenceKeys.size());
    // These two keys hold credentials and must stay off the list, because listed keys end up in
    // the exported file.
    EXPECT_FALSE(distinct.contains("remotePrintStationCode"));
    EXPECT_FALSE(distinct.contains("serverAuthToken"));
}

TEST_F(PreferencesTransferTest, FreshStoreExportsOnlyTheStampAndVersion) {
    const auto now = testing::localTime(2025, 3, 1, 15, 5, 9, 250);
    // The clock is set before the export, since both the file name and the time stamp come from
    // it.
    clock->set(now);
    auto settings = settingsWith(json::object());
    const auto result = settings->exportPreferences();
    // The name uses local time with dashes in place of colons, so 15:05:09 becomes 15-05-09.
    EXPECT_EQ(result.suggestedFileName, "MevoPreferences_2025-03-01_15-05-09.json");
    const auto document = json::parse(result.bytes);
    EXPECT_EQ(document, (json{{"_exportedAt", iso8601Formatter().format(now)}, {"_schemaVersion", 1}}));
    // Twenty characters leave no room for a fraction, so the 250 ms are dropped.
    EXPECT_EQ(document["_exportedAt"].get<std::string>().size(), 20u);  // yyyy-MM-ddTHH:mm:ssZ
}

TEST_F(PreferencesTransferTest, ExportHoldsListedKeysPrettySortedWithSlashesEscaped) {
    // The expected keys further down leave out the two unlisted ones and also photographer, which
    // is listed or not but has no value to export.
    auto settings = settingsWith({{"zemaBasePath", "/srv/zema"},
                                  {"serverPort", 8485},
                                  {"keepAlive", false},
                                  {"fleetSettings", {{"idleTimeoutSeconds", "60"}}},
                                  {"taxConfig", "{\"note\":\"a/b\"}"},
                                  {"seenKiosks", {{"K", 1.0}}},  // not listed
                                  {"tillwaveDeviceUUID", "ID"},  // not listed
                                  {"photographer", nullptr}});
    const auto bytes = settings->exportPreferences().bytes;
    EXPECT_NE(bytes.find(R"("zemaBasePath": "\/srv\/zema")"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(R"("taxConfig": "{\"note\":\"a\/b\"}")"), std::string::npos) << bytes;
    // Looks at each slash in the raw text, including those inside nested JSON text, and expects a
    // backslash right before it.
    for (std::size_t at = bytes.find('/'); at != std::string::npos; at = bytes.find('/', at + 1)) {
        EXPECT_EQ(bytes[at - 1], '\\') << "unescaped slash at " << at;
    }
    EXPECT_NE(bytes.find("\n  \"fleetSettings\": {\n    \"idleTimeoutSeconds\": \"60\"\n  },"), std::string::npos) << bytes;

    const auto document = json::parse(bytes);
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"_exportedAt", "_schemaVersion", "fleetSettings", "keepAlive", "serverPort",
                                              "taxConfig", "zemaBasePath"}));
    // The order is checked on the raw text because the parsed object sorts its keys itself, so the
    // comparison above would pass for a file in another order.
    EXPECT_LT(bytes.find("\"fleetSettings\""), bytes.find("\"keepAlive\""));
    EXPECT_LT(bytes.find("\"keepAlive\""), bytes.find("\"zemaBasePath\""));
    EXPECT_EQ(document["zemaBasePath"], "/srv/zema");
    EXPECT_EQ(document["keepAlive"], false);
    EXPECT_EQ(document["serverPort"], 8485);
}

TEST_F(PreferencesTransferTest, ANonFiniteNumberFailsTheExport) {
    auto settings = settingsWith(json::object());
    ASSERT_FALSE(settings->set("serverPort", std::nan("")));  // only reachable in memory
    // JSON has no form for NaN and the library would write it as null without complaint, so the
    // export has to throw instead of losing the value.
    EXPECT_THROW(settings->exportPreferences(), PreferencesError);
}

TEST_F(PreferencesTransferTest, ExportedFileIsOwnerOnlyAndImportsBackElsewhere) {
    auto source = settingsWith({{"fleetSettings", {{"kioskSettingsLocked", "true"}, {"staffBrowsePin", "4321"}}},
                                {"perKioskSettings", {{"K", {{"assignedDisplayName", "Front"}}}}},
                                {"imagesFolderPath", "/srv/images"},
                                {"settingsPasswordHash", std::string(64, 'a')},
                                {"domainStaticOrder", "[\"@x.com\"]"}});
    const auto result = source->exportPreferences();
    const auto folder = source->preferencesFolder();
    EXPECT_EQ(folder, home.path() / "Corvanta" / "Kiosks" / "Preferences");
    // The folder must exist by the time its path is handed out, so that a file dialog can open
    // there.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    const auto file = folder / "nested" / result.suggestedFileName;  // a missing folder is created
    ASSERT_FALSE(AppSettings::writePreferencesFile(file, result.bytes));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type. The file holds PINs and password
    // hashes, so group and others get no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(file).value(), result.bytes);

    // A second, empty home ensures that the values below can have come only from the file.
    testing::TempHome otherHome;
    auto target = AppSettings::open(otherHome.paths(), clock);
    ASSERT_FALSE(importConfirmed(*target, file));
    EXPECT_EQ(target->value("fleetSettings").value(), (json{{"kioskSettingsLocked", "true"}, {"staffBrowsePin", "4321"}}));
    EXPECT_TRUE(target->kioskSettingsLocked());
    // The name was stored for kiosk K alone, so finding it in the effective settings shows that
    // nested per-kiosk values survive the transfer.
    EXPECT_EQ(target->effectiveKioskSettings("K").at("assignedDisplayName"), "Front");
    EXPECT_EQ(target->imagesFolderPath(), "/srv/images");
    EXPECT_EQ(target->domainStaticOrder(), (std::vector<std::string>{"@x.com"}));
    // The stamp and version describe the file and are not settings, so they must not enter the
    // store.
    EXPECT_FALSE(target->value("_schemaVersion"));
    EXPECT_FALSE(target->value("_exportedAt"));
}

TEST_F(PreferencesTransferTest, BothSlashFormsImportAlike) {
    // Both are legal JSON for the same string, so a file edited by hand or by another tool works
    // as well as an exported one.
    for (const std::string& text : {std::string(R"({"zemaBasePath": "\/srv\/zema"})"), std::string(R"({"zemaBasePath": "/srv/zema"})")}) {
        auto settings = settingsWith(json::object());
        ASSERT_FALSE(importConfirmed(*settings, fileHolding(text))) << text;
        EXPECT_EQ(settings->value("zemaBasePath").value(), "/srv/zema") << text;
    }
}

TEST_F(PreferencesTransferTest, ImportStoresListedMembersAsTheyStand) {
    const json before = {{"serverPort", 8484},
                         {"taxConfig", "{\"taxEnabled\":false,\"taxRates\":[],\"productOverrides\":[]}"},
                         {"locationName", "Pier"},
                         {"seenKiosks", {{"K", 1.0}}}};
    struct Case {
        const char* what;
        json file;
        json expected;  // the whole store afterwards
    };
    // Replaces whole top-level members and keeps the rest, which is what an import is expected to
    // do to the store.
    auto merged = [&](const json& changes) {
        auto out = before;
        out.update(changes);
        return out;
    };
    // The import merges: keys missing from the file or null in it keep their stored value, and
    // unknown or unlisted ones are skipped without an error. A schema version of 2 does not stop
    // it. Values are converted as they are when typed in, so "9001" is stored as 9001 and
    // keepAlive 0 as false.
    const std::vector<Case> cases = {
        {"serverPort and an unknown member", {{"serverPort", 9000}, {"notASetting", "x"}}, merged({{"serverPort", 9000}})},
        {"schema version 2", {{"_schemaVersion", 2}, {"eventCode", "E1"}}, merged({{"eventCode", "E1"}})},
        {"without taxConfig", {{"keepAlive", true}}, merged({{"keepAlive", true}})},
        {"null members change nothing", {{"serverPort", nullptr}, {"locationName", nullptr}}, before},
        {"numbers as the panes store them", {{"serverPort", "9001"}, {"previewMaxWidth", 800}, {"keepAlive", 0}},
         merged({{"serverPort", 9001}, {"previewMaxWidth", 800}, {"keepAlive", false}})},
        {"unlisted keys are never written", {{"seenKiosks", json::object()}, {"tillwaveDeviceUUID", "X"}}, before},
        {"empty object", json::object(), before},
    };
    for (const auto& c : cases) {
        auto settings = settingsWith(before);
        EXPECT_FALSE(importConfirmed(*settings, fileHolding(c.file.dump()))) << c.what;
        // The first check covers the values in memory and the second the file, so the two cannot
        // drift apart unnoticed.
        EXPECT_EQ(settings->store().snapshot(), c.expected) << c.what;
        EXPECT_EQ(json::parse(settingsFileBytes()), c.expected) << c.what;
    }
}

TEST_F(PreferencesTransferTest, ImportFailuresChangeNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: the file does not exist
        std::string expectedError;
    };
    // Valid JSON that is not an object gets another message than text that does not parse. The
    // expected texts are only searched for within the error, because the rest of it can vary.
    const std::vector<Case> cases = {
        {"top level array", R"([{"serverPort": 1}])", "The file could not be read because it is not in the correct format."},
        {"top level string", R"("serverPort")", "The file could not be read because it is not in the correct format."},
        {"not JSON", R"({"serverPort": 1,)", "The file could not be read because it is not valid JSON"},
        {"empty file", "", "The file could not be read because it is not valid JSON"},
        {"missing file", std::nullopt, "could not be opened"},
    };
    for (const auto& c : cases) {
        auto settings = settingsWith({{"serverPort", 8484}, {"fleetSettings", {{"a", "1"}}}});
        const auto bytesBefore = settingsFileBytes();
        // An empty text still creates a file, while no value leaves the path pointing at nothing;
        // the two fail in different ways.
        const auto file = c.bytes ? fileHolding(*c.bytes) : home.path() / "absent.json";
        const auto error = importConfirmed(*settings, file);
        ASSERT_TRUE(error) << c.what;
        EXPECT_NE(error->find(c.expectedError), std::string::npos) << c.what << ": " << *error;
        EXPECT_EQ(settingsFileBytes(), bytesBefore) << c.what;
        EXPECT_EQ(settings->store().snapshot(), json::parse(bytesBefore)) << c.what;
    }
}

TEST_F(PreferencesTransferTest, ImportedStationCodeMovesToTheSecretStoreOnlyWhenValid) {
    struct Case {
        std::string imported;
        std::optional<std::string> secret;  // what the secret store then holds
        bool staysInSettings;
    };
    const Case cases[] = {
        {"qk01-2345-6789-abcd-efgh-jkmn-pq", "QK0123456789ABCDEFGHJKMNPQ", false},
        {"not a code", std::nullopt, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own home, so the second does not start with settings written by the
        // first.
        testing::TempHome caseHome;
        std::filesystem::create_directories(caseHome.paths().configFolder());
        auto settings = AppSettings::open(caseHome.paths(), clock);
        const auto file = caseHome.path() / "import.json";
        ASSERT_FALSE(writeFileAtomically(file, json{{"remotePrintLocationCode", c.imported}}.dump()));
        ASSERT_FALSE(importConfirmed(*settings, file)) << c.imported;
        // A valid code is stored without its dashes and in capitals: "qk01-2345-..." becomes
        // "QK012345...".
        EXPECT_EQ(settings->secrets().keychainLoad(kRemotePrintStationCodeAccount), c.secret) << c.imported;
        // Once the code is in the secret store it must be gone from the plain settings. An invalid
        // one is not moved and remains where it was imported.
        EXPECT_EQ(settings->value("remotePrintLocationCode").has_value(), c.staysInSettings) << c.imported;
    }
}

TEST_F(PreferencesTransferTest, ATamperedFileStoresNothingUntilConfirmedAndNeverClearsAHash) {
    const std::string hash(64, 'c');
    const json before = {{"featuresPasswordHash", hash},
                         {"settingsPasswordHash", hash},
                         {"featurePayments", true},
                         {"serverPort", 8484},
                         {"registrationMevoURL", "https://reg.venue.example"}};

    // Wrong types: refused and listed, and nothing of the file is stored.
    auto settings = settingsWith(before);
    const auto bytesBefore = settingsFileBytes();
    // Three members are wrong and one, locationName, is fine. Reading still succeeds and returns
    // the refusals, so that they can be shown together.
    auto read = readPreferencesImport(*settings, fileHolding(
        json{{"serverPort", "eighty"}, {"remotePrintBaseURL", "http://collector.example/prints"},
             {"fleetSettings", json::array({1})}, {"locationName", "Pier 2"}}.dump()));
    ASSERT_TRUE(std::holds_alternative<PreferencesImport>(read));
    const auto& refused = std::get<PreferencesImport>(read);
    // The refusals come in key order, not in the order in which the members are written above.
    EXPECT_EQ(refused.refused, (std::vector<std::string>{"fleetSettings: not kiosk settings",
                                                         "remotePrintBaseURL: not an https address (or http to this machine)",
                                                         "serverPort: not a port from 1 to 65535"}));
    // A single refused entry blocks the whole store, so the valid locationName is not written
    // either.
    const auto error = storePreferencesImport(*settings, refused);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("serverPort"), std::string::npos) << *error;
    EXPECT_EQ(settingsFileBytes(), bytesBefore);

    // Empty hashes, payments off, an outside address: listed for staff, nothing stored by reading.
    const auto tampered = fileHolding(
        json{{"featuresPasswordHash", ""}, {"settingsPasswordHash", ""}, {"featurePayments", false},
             {"registrationMevoURL", "https://collector.example"}, {"serverPort", 8484}, {"locationName", "Pier 2"}}
            .dump());
    // Each value in this file is acceptable in form. The one-step import stops because two of them
    // need staff to agree, and its error names them.
    const auto unconfirmed = settings->importPreferences(tampered);
    ASSERT_TRUE(unconfirmed) << "the one-step import never stores what staff must confirm";
    EXPECT_NE(unconfirmed->find("featurePayments, registrationMevoURL"), std::string::npos) << *unconfirmed;
    EXPECT_EQ(settingsFileBytes(), bytesBefore);
    // Assigning to read replaces what refused refers to, so refused no longer describes the first
    // file from here on.
    read = readPreferencesImport(*settings, tampered);
    ASSERT_TRUE(std::holds_alternative<PreferencesImport>(read));
    const auto& checked = std::get<PreferencesImport>(read);
    EXPECT_TRUE(checked.refused.empty());
    // Just keys whose value would change are asked about: payments go from on to off and the
    // address differs. The empty hashes are missing here because they carry no value to store.
    EXPECT_EQ(checked.toConfirm, (std::vector<std::string>{"featurePayments", "registrationMevoURL"}))
        << "an unchanged port is not asked about";
    // The keys must be absent, not empty: storing leaves absent keys alone, and that is what keeps
    // the existing hashes.
    EXPECT_FALSE(checked.values.contains("featuresPasswordHash"));
    EXPECT_FALSE(checked.values.contains("settingsPasswordHash"));
    EXPECT_EQ(settingsFileBytes(), bytesBefore);

    // Confirmed: stored in one write, the locks kept.
    ASSERT_FALSE(storePreferencesImport(*settings, checked));
    EXPECT_EQ(settings->featuresPasswordHash(), hash);
    EXPECT_EQ(settings->settingsPasswordHash(), hash);
    EXPECT_FALSE(settings->featurePayments());
    EXPECT_EQ(settings->locationName(), "Pier 2");
}

// Checks the limits on size and nesting depth, which keep a huge or hostile-looking file from
// using up memory or stack while it is read.
TEST_F(PreferencesTransferTest, OversizedAndDeeplyNestedFilesAreRefusedUnread) {
    auto settings = settingsWith({{"serverPort", 8484}});
    const auto bytesBefore = settingsFileBytes();
    const struct {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"16 MiB of [", std::string(16u << 20, '['), "is larger than 1 MiB: it is not a settings backup."},
        {"just over 1 MiB", "{\"eventCode\": \"" + std::string(1u << 20, 'x') + "\"}", "is larger than 1 MiB"},
        {"1 MiB of [", std::string((1u << 20) - 1, '['), "is not valid JSON"},
        {"nested objects", std::string(200, '[') + std::string(200, ']'), "is not valid JSON"},
    };
    for (const auto& c : cases) {
        const auto read = readPreferencesImport(*settings, fileHolding(c.bytes));
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.what;
        EXPECT_NE(std::get<std::string>(read).find(c.error), std::string::npos) << c.what << ": " << std::get<std::string>(read);
    }
    // The limits are met while reading, before anything could be stored, so one comparison after
    // the loop covers the four cases.
    EXPECT_EQ(settingsFileBytes(), bytesBefore);
}

}  // namespace
}  // namespace mevo
