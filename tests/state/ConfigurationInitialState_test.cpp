/*
 * Checks the values that loadConfigurationInitialState() gathers for the settings window from
 * stored settings, folder grants, the secret store and the autostart entry. Each test writes to
 * one of these sources, loads and compares fields. The result is a snapshot, so a later change
 * shows only after another load. Much of what is pinned is the handling of missing or unsuitable
 * values, which differs from field to field.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/LaunchAtLogin.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationInitialState.h"
#include "state/MailDomainLists.h"
#include "support/SettingsHome.h"

namespace mevo {
namespace configuration_initial_state_test {

using nlohmann::json;

// A real settings file and the owner-only secrets file under a temp home.
class ConfigurationInitialStateTest : public ::testing::Test {
protected:
    // Stores `stored` in the settings file, then loads as the settings window does.
    ConfigurationInitialState load(const json& stored = json::object()) {
        // Values stay in the settings file between calls, so a second load in the same test still
        // sees keys set by the first unless it overwrites them.
        for (const auto& [key, value] : stored.items()) EXPECT_FALSE(settings->set(key, value)) << key;
        return loadConfigurationInitialState(*settings, &bookmarks);
    }
    // Opening the file this way empties it first, so each call replaces the whole entry.
    void writeAutostart(const std::string& text) {
        const auto file = launch_at_login::autostartFile(home.paths());
        // A fresh home need not have this folder yet, and the stream below does not create one.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Owns everything that the references below point into, so it has to stay the first member.
    testing::SettingsHome files;
    testing::TempHome& home = files.home;
    std::shared_ptr<SecretStore>& secrets = files.secrets;
    std::shared_ptr<SettingsStore>& store = files.store;
    std::shared_ptr<AppSettings>& settings = files.settings;
    BookmarkService& bookmarks = files.bookmarks;
};

TEST_F(ConfigurationInitialStateTest, NothingStoredGivesEveryDefault) {
    const auto s = load();
    // The port, thumbnail width and idle times are texts here, while the preview width and column
    // count are numbers.
    EXPECT_EQ(s.serverPort, "8484");
    EXPECT_EQ(s.bonjourServiceName, "ZEMA Kiosk Mevo");
    EXPECT_TRUE(s.autoStartOnLaunch);
    EXPECT_TRUE(s.keepAlive);
    // Folder defaults are worked out from the temporary home, so they are compared with its paths
    // and not with fixed text.
    EXPECT_EQ(s.zemaBasePath, home.paths().defaultBaseFolder().string());
    EXPECT_EQ(s.kioskBasePath, home.paths().defaultKioskFolder().string());
    EXPECT_EQ(s.imagesFolderPath, home.paths().defaultImagesFolder().string());
    EXPECT_EQ(s.thumbnailMaxWidth, "1920");
    EXPECT_EQ(s.previewMaxWidth, 1920);
    EXPECT_EQ(s.imageDateFolderFormat, "MM-dd-yyyy");
    EXPECT_EQ(s.imageSearchScope, ImageSearchScope::todayThenAll);
    EXPECT_EQ(s.domainOrderMode, "dynamic");
    EXPECT_EQ(s.domainColumns, 2);
    EXPECT_EQ(s.domainRegion, "us");
    // The default order is the list of the default region, "us", so these two expectations belong
    // together.
    EXPECT_EQ(s.domainStaticOrder, mailDomainList("us"));
    EXPECT_EQ(s.paymentProvider, "vendrel");
    EXPECT_EQ(s.tillwaveComp, "QRL");
    EXPECT_EQ(s.tillwaveDepartment, "PHOTO");
    EXPECT_TRUE(s.registrationRequireConfirm);
    EXPECT_EQ(s.fleetIdleTimeout, "0");
    EXPECT_EQ(s.fleetIdleCountdown, "15");
    EXPECT_EQ(s.fleetAppMode, "kiosk");
    // These flags read as on when nothing is stored; the next group reads as off. A new flag
    // belongs in the group that matches its default.
    for (const bool on : {s.fleetPromptEmail, s.fleetRequireEmail, s.fleetConfirmContact, s.fleetPromptName,
                          s.fleetAllowRotate, s.fleetAllowAutoEnhance, s.fleetAutoEnhanceDefault}) {
        EXPECT_TRUE(on);
    }
    for (const bool off : {s.fleetKeypadLetters, s.fleetAllowShiftZoom, s.fleetShoppingCart, s.fleetHideOtherTemplates,
                           s.fleetPromptPhone, s.fleetRequirePhone, s.fleetScanOnlyCodeEntry, s.fleetEmailCaptureMode,
                           s.fleetSkipOrderSummary, s.fleetOptInDefaultChecked, s.fleetHeroOnlyMode,
                           s.fleetOpenInFullScreen, s.launchAtLogin, s.monitorRendex}) {
        EXPECT_FALSE(off);
    }
    EXPECT_EQ(s.tillwaveToken, "");
}

// Each number has its own rule. A port of 0 or below falls back to 8484, but 70000 is shown as
// stored although it is beyond the range of a port. A thumbnail width of 0 becomes 1920, while a
// preview width of 0 stays 0. Columns keep 1, and both 3 and 0 become 2.
TEST_F(ConfigurationInitialStateTest, NumbersAsTheWindowShowsThem) {
    struct Case {
        const char* key;
        json stored;
        // Turns the field into text, so that text and number fields fit in one table.
        std::function<std::string(const ConfigurationInitialState&)> shown;
        std::string expected;
    };
    const auto port = [](const ConfigurationInitialState& s) { return s.serverPort; };
    const auto thumbnail = [](const ConfigurationInitialState& s) { return s.thumbnailMaxWidth; };
    const auto preview = [](const ConfigurationInitialState& s) { return std::to_string(s.previewMaxWidth); };
    const auto columns = [](const ConfigurationInitialState& s) { return std::to_string(s.domainColumns); };
    for (const auto& c : std::vector<Case>{{"serverPort", 0, port, "8484"},
                                           {"serverPort", -5, port, "8484"},
                                           {"serverPort", 9000, port, "9000"},
                                           {"serverPort", 70000, port, "70000"},
                                           {"thumbnailMaxWidth", 0, thumbnail, "1920"},
                                           {"thumbnailMaxWidth", 640, thumbnail, "640"},
                                           {"previewMaxWidth", 0, preview, "0"},
                                           {"domainColumns", 1, columns, "1"},
                                           {"domainColumns", 3, columns, "2"},
                                           {"domainColumns", 0, columns, "2"}}) {
        // Earlier cases leave their keys in the file, which does no harm as each case reads only
        // the field of its own key.
        EXPECT_EQ(c.shown(load(json{{c.key, c.stored}})), c.expected) << c.key << " " << c.stored;
    }
}

TEST_F(ConfigurationInitialStateTest, TextsAsStoredAndFlagsByTheirOwnRules) {
    // A stored empty text counts as a value, so the "QRL" default does not step in.
    auto s = load(json{{"registrationRequireConfirm", false}, {"tillwaveComp", ""}});
    EXPECT_FALSE(s.registrationRequireConfirm);
    EXPECT_EQ(s.tillwaveComp, "");
    // Text is not a boolean, so the stored "false" is passed over and the default, on, applies.
    s = load(json{{"registrationRequireConfirm", "false"}});
    EXPECT_TRUE(s.registrationRequireConfirm);
}

TEST_F(ConfigurationInitialStateTest, MailDomainListsFallBackToTheRegionsList) {
    // The lists are stored as JSON text inside a string. An empty list counts as no order and
    // gives the list of the stored region, "uk"; one custom domain fills the first field and
    // leaves the second empty.
    auto s = load(json{{"domainStaticOrder", "[]"}, {"domainRegion", "uk"}, {"domainCustomDomains", "[\"venue.example\"]"}});
    EXPECT_EQ(s.domainStaticOrder, mailDomainList("uk"));
    EXPECT_EQ(s.domainCustom1, "venue.example");
    EXPECT_EQ(s.domainCustom2, "");
}

TEST_F(ConfigurationInitialStateTest, FleetFlagsCompareExactlyAndABadFleetReadsAsDefaults) {
    // Fleet flags are texts that must match exactly. "False" is not "false", so the email prompt
    // keeps its default of on, and "TRUE" is not "true", so the cart keeps its default of off.
    auto s = load(json{{"fleetSettings", {{"promptEmail", "False"}, {"shoppingCartEnabled", "TRUE"}, {"appMode", "photo"}}}});
    EXPECT_TRUE(s.fleetPromptEmail);
    EXPECT_FALSE(s.fleetShoppingCart);
    EXPECT_EQ(s.fleetAppMode, "photo");
    // The number 30 among the texts makes the whole group read as defaults. That is why the email
    // prompt is on again although its own value, "false", would have turned it off.
    s = load(json{{"fleetSettings", {{"promptEmail", "false"}, {"idleTimeoutSeconds", 30}}}});
    EXPECT_TRUE(s.fleetPromptEmail);
    EXPECT_EQ(s.fleetIdleTimeout, "0");
    EXPECT_EQ(s.fleetAppMode, "kiosk");
}

TEST_F(ConfigurationInitialStateTest, TheTokenComesFromTheSecretStore) {
    EXPECT_EQ(load().tillwaveToken, "");
    // Reports success with true, the opposite of the settings store's set().
    ASSERT_TRUE(secrets->keychainSave(kTillwaveTokenAccount, "tok-123"));
    EXPECT_EQ(load().tillwaveToken, "tok-123");
}

// The flags say that a grant is stored, not that its folder can be used, so a path with nothing
// behind it still sets them.
TEST_F(ConfigurationInitialStateTest, GrantFlagsFollowStoredGrantsEvenForMissingFolders) {
    const auto missing = (home.path() / "gone").string();
    for (const char* key : {BookmarkService::kImagesFolderBookmark, BookmarkService::kZemaBaseBookmark,
                            BookmarkService::kKioskBaseBookmark, BookmarkService::kDesktopFolderBookmark}) {
        // Goes to the store directly, as saving through the bookmark service would refuse the
        // missing folder.
        ASSERT_FALSE(store->set(key, missing)) << key;
    }
    const auto s = load();
    EXPECT_TRUE(s.hasImagesBookmark);
    EXPECT_TRUE(s.hasZemaBookmark);
    EXPECT_TRUE(s.hasKioskBookmark);
    EXPECT_TRUE(s.hasDesktopBookmark);
}

TEST_F(ConfigurationInitialStateTest, LaunchAtLoginFollowsTheAutostartEntry) {
    EXPECT_FALSE(load().launchAtLogin);
    writeAutostart("[Desktop Entry]\nType=Application\nExec=mevo\n");
    EXPECT_TRUE(load().launchAtLogin);
    // Spaces around the equals sign are allowed, so this entry counts as hidden and the flag goes
    // off although the file exists.
    writeAutostart("[Desktop Entry]\nType=Application\nHidden = true\n");
    EXPECT_FALSE(load().launchAtLogin);
    // Here the hidden line belongs to another group of the file. Only the main group counts, so
    // launch at login stays on.
    writeAutostart("[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(load().launchAtLogin);
}

}  // namespace configuration_initial_state_test
}  // namespace mevo
