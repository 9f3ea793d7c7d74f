/*
 * These tests drive the path from a settings file, through the loaded configuration fields, to the
 * batch that a save writes back. A fixture test usually loads the fields, edits a few as typed
 * input, saves them and reads the stored keys, so the loader and the save are checked together.
 * The rules for reading numbers, trimming text and reading flags are tested directly as plain
 * functions. The fleet dictionary is merged with what is stored at save time, so a test may change
 * the store between loading and saving. The token takes a separate path into the secret store.
 */
#include <gtest/gtest.h>

#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationInitialState.h"
#include "state/ConfigurationSave.h"
#include "support/SettingsHome.h"

namespace mevo {
namespace configuration_save_test {

using nlohmann::json;
namespace save = configuration_save;

// A real settings file under a temp home; Save's batch is built from what the loader reads.
class ConfigurationSaveTest : public ::testing::Test {
protected:
    // The settings writers return something that tests true on failure, hence ASSERT_FALSE. Inside
    // a helper, a failed ASSERT leaves only the helper, and the calling test runs on with the
    // failure recorded.
    void store(const std::string& key, json value) { ASSERT_FALSE(settings->set(key, std::move(value))) << key; }
    ConfigurationInitialState loaded() { return loadConfigurationInitialState(*settings, &bookmarks); }
    // The batch is built while the store is in its current state and then handed to a single
    // write, so edits made to the store after loaded() are there for the batch to take into
    // account.
    void saveFields(const ConfigurationInitialState& fields) { ASSERT_FALSE(settings->write(save::saveBatch(fields))); }
    // An absent key comes back as JSON null, so comparing it with a real expected value fails
    // instead of throwing.
    json stored(const std::string& key) { return settings->value(key).value_or(json()); }

    // This member must stay first: the references below bind to its members, and members are
    // initialised in declaration order.
    testing::SettingsHome files;
    testing::TempHome& home = files.home;
    std::shared_ptr<SecretStore>& secrets = files.secrets;
    std::shared_ptr<AppSettings>& settings = files.settings;
    BookmarkService& bookmarks = files.bookmarks;
};

// Port and width share one strict reading of digits with at most one leading plus sign, and differ
// in their ranges. No blanks are trimmed, so "8080 " is refused rather than read as 8080.
TEST(ConfigurationSaveRules, PortAndThumbnailTexts) {
    struct Case {
        const char* typed;
        std::optional<std::int64_t> port;
        std::optional<std::int64_t> thumbnail;
    };
    // The pairs of results mark out the ranges. For the port, 1024 and 65535 pass while 640 and
    // 65536 do not; for the width, 640 and 8192 pass while 65535 does not. An empty optional means
    // that there is nothing to store.
    const Case cases[] = {
        {"8080", 8080, 8080},   {"+1024", 1024, 1024}, {"8080 ", {}, {}},      {" 8080", {}, {}},
        {"80a", {}, {}},        {"", {}, {}},          {"65535", 65535, {}},   {"65536", {}, {}},
        {"0", {}, {}},          {"-5", {}, {}},        {"+-80", {}, {}},       {"abc", {}, {}},
        {"+640", {}, 640},      {"1e3", {}, {}},       {"8192", 8192, 8192},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(save::serverPortToStore(c.typed), c.port) << '"' << c.typed << '"';
        EXPECT_EQ(save::thumbnailWidthToStore(c.typed), c.thumbnail) << '"' << c.typed << '"';
        ConfigurationInitialState fields;
        fields.serverPort = c.typed;
        // The width is held at an accepted value so that the number of refusals depends on the
        // port alone: "65535" gives 0 and "+640" gives 1, although 640 is a good width.
        fields.thumbnailMaxWidth = "640";
        EXPECT_EQ(save::refusals(fields).size(), c.port ? 0u : 1u) << '"' << c.typed << '"';
    }
}

// Blanks inside the text stay, a newline at either end is not a blank here, and text made only of
// blanks becomes empty.
TEST(ConfigurationSaveRules, TrimmingTakesSpacesAndTabsOnly) {
    EXPECT_EQ(save::trimmedSpacesAndTabs(" \t a b \t"), "a b");
    EXPECT_EQ(save::trimmedSpacesAndTabs("\nx\n"), "\nx\n");
    EXPECT_EQ(save::trimmedSpacesAndTabs(" \t "), "");
}

// Saving untouched defaults must write every key out, so that the stored file no longer depends on
// defaults being filled in by the reader. The revision going up by exactly one shows that all of
// it went through one write.
TEST_F(ConfigurationSaveTest, AFirstSaveWritesTheWholeKeyTableInOneWrite) {
    const auto revision = settings->revision();
    // The count is taken before the save and compared as a difference, so keys that were already
    // in the store do not upset the check.
    const auto keysBefore = settings->store().snapshot().size();
    saveFields(loaded());
    EXPECT_EQ(settings->revision(), revision + 1);

    // Numbers and flags are stored here with their JSON types, unlike in the fleet, where they are
    // text. The folder paths come from the temp home, because the defaults depend on it.
    const json expected = {
        {"featureThemedMode", true},
        {"featureBackgrounds", true},
        {"featurePayments", false},
        {"paymentsSimulated", false},
        {"paymentProvider", "vendrel"},
        {"tillwaveURL", ""},
        {"tillwaveComp", "QRL"},
        {"tillwaveLocId", ""},
        {"tillwaveTmr", ""},
        {"tillwaveDepartment", "PHOTO"},
        {"registrationMevoURL", ""},
        {"featureRegistrationLookup", false},
        {"autoSelectPrepurchased", false},
        {"registrationRequireConfirm", true},
        {"registrationOverrideCode", ""},
        {"serverPort", 8484},
        {"bonjourServiceName", "ZEMA Kiosk Mevo"},
        {"autoStartOnLaunch", true},
        {"keepAlive", true},
        {"hideWindowAfterStart", false},
        {"zemaBasePath", home.paths().defaultBaseFolder().string()},
        {"imagesFolderPath", home.paths().defaultImagesFolder().string()},
        {"kioskBasePath", home.paths().defaultKioskFolder().string()},
        {"previewMaxWidth", 1920},
        {"thumbnailMaxWidth", 1920},
        {"imageDateFolderFormat", "MM-dd-yyyy"},
        {"imageSearchScope", "todayThenAll"},
        {"favoriteModeEnabled", false},
    };
    for (const auto& [key, value] : expected.items()) EXPECT_EQ(stored(key), value) << key;
    // The table above has 28 keys, so the store must grow by 29. This catches a key that is
    // written but not listed, which the loop over the expected keys would miss.
    EXPECT_EQ(settings->store().snapshot().size(), keysBefore + expected.size() + 1);  // and the fleet

    const auto fleet = settings->fleetSettings();
    // The checks below name 23 of these entries: 7 that are on, 12 that are off and 4 other texts.
    // A new fleet field changes this number.
    EXPECT_EQ(fleet.size(), 24U);
    // The mode was empty when loaded, and an empty mode is left out rather than stored as an empty
    // text.
    EXPECT_FALSE(fleet.contains("kioskMode"));
    for (const char* on : {"promptEmail", "requireEmail", "confirmContact", "promptName", "allowRotate",
                           "allowAutoEnhance", "autoEnhanceDefault"}) {
        EXPECT_EQ(fleet.at(on), "true") << on;
    }
    for (const char* off : {"keypadDefaultLetters", "kioskAllowShiftZoom", "shoppingCartEnabled", "hideOtherTemplates",
                            "promptPhone", "requirePhone", "scanOnlyCodeEntry", "emailCaptureMode", "skipOrderSummary",
                            "optInDefaultChecked", "heroOnlyMode", "openInFullScreen"}) {
        EXPECT_EQ(fleet.at(off), "false") << off;
    }
    EXPECT_EQ(fleet.at("idleTimeoutSeconds"), "0");
    EXPECT_EQ(fleet.at("idleCountdownSeconds"), "15");
    EXPECT_EQ(fleet.at("appMode"), "kiosk");
    EXPECT_EQ(fleet.at("kioskTemplateCategory"), "");
}

// Six fields are trimmed: the URL, location, terminal, department, registration URL and override
// code. The provider, company, service name and date format keep their outer blanks. Moving a
// field from one group to the other changes what is stored for the same typing.
TEST_F(ConfigurationSaveTest, TypedTextsAreTrimmedOnlyWhereTheSaveSaysSo) {
    auto fields = loaded();
    fields.tillwaveURL = " https://till.example \t";
    fields.tillwaveLocId = " L1 ";
    fields.tillwaveTmr = "\tT2";
    fields.tillwaveDepartment = "D ";
    fields.registrationMevoURL = " http://127.0.0.1:9 ";
    fields.registrationOverrideCode = " 42 ";
    fields.paymentProvider = " vendrel ";
    fields.tillwaveComp = " QRL ";
    fields.bonjourServiceName = " Booth ";
    fields.imageDateFolderFormat = " yyyy ";
    saveFields(fields);
    EXPECT_EQ(stored("tillwaveURL"), "https://till.example");
    EXPECT_EQ(stored("tillwaveLocId"), "L1");
    EXPECT_EQ(stored("tillwaveTmr"), "T2");
    EXPECT_EQ(stored("tillwaveDepartment"), "D");
    EXPECT_EQ(stored("registrationMevoURL"), "http://127.0.0.1:9");
    EXPECT_EQ(stored("registrationOverrideCode"), "42");
    EXPECT_EQ(stored("paymentProvider"), " vendrel ");
    EXPECT_EQ(stored("tillwaveComp"), " QRL ");
    EXPECT_EQ(stored("bonjourServiceName"), " Booth ");
    EXPECT_EQ(stored("imageDateFolderFormat"), " yyyy ");
}

// A save does not fail on a number that it cannot accept. It writes the other fields and leaves
// 9000 and 800 as they were.
TEST_F(ConfigurationSaveTest, AnUnreadablePortOrWidthKeepsTheStoredOne) {
    store("serverPort", 9000);
    store("thumbnailMaxWidth", 800);
    auto fields = loaded();
    fields.serverPort = "0";
    fields.thumbnailMaxWidth = "abc";
    saveFields(fields);
    EXPECT_EQ(stored("serverPort"), 9000);
    EXPECT_EQ(stored("thumbnailMaxWidth"), 800);
}

// Three kinds of fleet entry meet here: keys that the save does not know are kept, edited fields
// overwrite what is stored, and carried values give way to the store. A stored flag that is not
// exact text is also put into plain form: "no" under a true default becomes "true", and "yes"
// under a false default becomes "false".
TEST_F(ConfigurationSaveTest, TheFleetKeepsOtherEntriesAndStoredCarriedValues) {
    json fleet = {{"staffSupportPin", "1234"}, {"pricing", "{}"},    {"kioskMode", "themed"},
                  {"promptEmail", "no"},         {"promptPhone", "yes"}, {"heroOnlyMode", "TRUE"}};
    store("fleetSettings", fleet);
    auto fields = loaded();
    EXPECT_EQ(fields.fleetKioskMode, "themed");
    // Emptying the field does not clear the stored mode; "themed" is still expected after the
    // save.
    fields.fleetKioskMode = "";
    // Written by another screen after the window opened: the stored values win.
    fleet["idleTimeoutSeconds"] = "45";
    fleet["scanOnlyCodeEntry"] = "true";
    fleet["reprintLimit"] = 3;  // not text: kept, as text
    store("fleetSettings", fleet);
    // The countdown is an edited field, so the typed text replaces the stored one, and it goes in
    // as typed without being read as a number.
    fields.fleetIdleCountdown = "abc";
    saveFields(fields);
    // This reader returns an empty fleet if even one value is not text, so the lookups below work
    // only because the save turned the number 3 into "3".
    const auto saved = settings->fleetSettings();
    EXPECT_EQ(saved.at("staffSupportPin"), "1234");
    EXPECT_EQ(saved.at("pricing"), "{}");
    EXPECT_EQ(saved.at("reprintLimit"), "3");
    EXPECT_EQ(saved.at("kioskMode"), "themed");
    EXPECT_EQ(saved.at("promptEmail"), "true");
    EXPECT_EQ(saved.at("promptPhone"), "false");
    EXPECT_EQ(saved.at("idleTimeoutSeconds"), "45");
    EXPECT_EQ(saved.at("idleCountdownSeconds"), "abc");
    EXPECT_EQ(saved.at("scanOnlyCodeEntry"), "true");
    EXPECT_EQ(saved.at("heroOnlyMode"), "false");
}

// This uses the batch that holds the fleet alone. The second write, with an empty mode, still
// counts as one revision but leaves "themed" in place.
TEST_F(ConfigurationSaveTest, AKioskModeIsWrittenOnlyWhenNotEmpty) {
    auto fields = loaded();
    fields.fleetKioskMode = "themed";
    ASSERT_FALSE(settings->write(save::fleetBatch(fields)));
    EXPECT_EQ(settings->fleetSettings().at("kioskMode"), "themed");
    const auto revision = settings->revision();
    fields.fleetKioskMode = "";
    // A valid new port is set just to show that the fleet batch ignores it; the key is still
    // absent at the end.
    fields.serverPort = "9100";
    ASSERT_FALSE(settings->write(save::fleetBatch(fields)));
    EXPECT_EQ(settings->revision(), revision + 1);
    EXPECT_EQ(settings->fleetSettings().at("kioskMode"), "themed");
    EXPECT_FALSE(settings->value("serverPort"));
}

// The token keeps its outer blanks, unlike the other terminal fields. These calls return true on
// success, the reverse of the settings writers.
TEST_F(ConfigurationSaveTest, TheTokenIsStoredAsTypedAndAnEmptyOneDeletesIt) {
    ASSERT_TRUE(save::saveTillwaveToken(*secrets, " s "));
    EXPECT_EQ(secrets->keychainLoad(kTillwaveTokenAccount), " s ");
    // An empty token removes the entry, so a later load finds nothing rather than an empty text.
    ASSERT_TRUE(save::saveTillwaveToken(*secrets, ""));
    EXPECT_EQ(secrets->keychainLoad(kTillwaveTokenAccount), std::nullopt);
}

// The two readers differ only in what they give for a missing or unrecognised value. Only the
// exact texts "true" and "false" override the default, so "False" reads as true where the default
// is true.
TEST_F(ConfigurationSaveTest, FleetFlagReaders) {
    const KioskSettings fleet{{"a", "true"}, {"b", "false"}, {"c", "TRUE"}, {"d", "False"}, {"e", "1"}};
    struct Case {
        const char* key;
        bool defaultFalse;
        bool defaultTrue;
    };
    for (const auto& c : {Case{"a", true, true}, Case{"b", false, false}, Case{"c", false, true},
                          Case{"d", false, true}, Case{"e", false, true}, Case{"absent", false, true}}) {
        EXPECT_EQ(save::fleetFlagDefaultFalse(fleet, c.key), c.defaultFalse) << c.key;
        EXPECT_EQ(save::fleetFlagDefaultTrue(fleet, c.key), c.defaultTrue) << c.key;
    }
}

}  // namespace configuration_save_test
}  // namespace mevo
