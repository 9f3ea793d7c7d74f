/*
 * These tests check the values that the folder sync pane opens with, which are gathered in one
 * read from the settings, the secret store and the bookmark service. A test stores raw values,
 * calls start() and compares the fields. Stored values of the wrong kind fall back to defaults
 * instead of failing. The reverse step, turning a typed interval into a number to store, is a
 * separate function with its own rules.
 */
#include "state/FolderSyncPaneStart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "support/TempHome.h"

namespace mevo::folder_sync_pane_start_test {

namespace catalogue = settings_catalogue;

class FolderSyncPaneStartTest : public ::testing::Test {
protected:
    // Values go straight into the underlying store as raw JSON, which lets the tests plant values
    // of the wrong type.
    void store(const char* key, const nlohmann::json& value) { ASSERT_FALSE(settings->store().set(key, value)); }
    FolderSyncPaneStart start() { return FolderSyncPaneStart::read(*settings, &bookmarks); }

    testing::TempHome home;
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths());
    // This pointer refers to the inner store but shares ownership of the settings object, so the
    // store stays alive for as long as the service holds it.
    BookmarkService bookmarks{std::shared_ptr<SettingsStore>(settings, &settings->store())};
};

// The interval is shown as text, and the extensions field shows the default list rather than
// staying blank.
TEST_F(FolderSyncPaneStartTest, NothingStoredOpensOffWithTheDefaults) {
    const auto opened = start();
    EXPECT_FALSE(opened.enabled);
    EXPECT_EQ(opened.sourcePath, "");
    EXPECT_EQ(opened.destPath, "");
    EXPECT_EQ(opened.reconnectHost, "");
    EXPECT_EQ(opened.username, "");
    EXPECT_EQ(opened.password, "");
    EXPECT_EQ(opened.mode, FolderSyncMode::update);
    EXPECT_EQ(opened.intervalText, "60");
    EXPECT_EQ(opened.extensionsText, "jpg,jpeg,png,heic,tif,tiff");
    EXPECT_FALSE(opened.hasSourceBookmark);
    EXPECT_FALSE(opened.hasDestBookmark);
}

// Positive whole numbers below 10 are raised to 10, while zero, negative numbers, fractions and
// other types give 60. A number such as 45.0 counts as whole, but the text "45" does not count as
// a number.
TEST_F(FolderSyncPaneStartTest, TheIntervalShowsWhatTheCoordinatorWaits) {
    const struct {
        nlohmann::json stored;
        const char* shown;
    } cases[] = {
        {5, "10"},  {1, "10"},   {10, "10"},  {11, "11"}, {0, "60"}, {-3, "60"},
        {45, "45"}, {45.0, "45"}, {7.5, "60"}, {"45", "60"}, {true, "60"}, {nullptr, "60"},
    };
    for (const auto& c : cases) {
        store(catalogue::folderSyncIntervalSeconds.key, c.stored);
        EXPECT_EQ(start().intervalText, c.shown) << c.stored.dump();
    }
}

// An empty text is a valid choice and is shown empty. Only a value that is not text brings the
// default list back, and spaces are left as stored.
TEST_F(FolderSyncPaneStartTest, ExtensionsAreTakenAsStoredUnlessTheyAreNoText) {
    const struct {
        nlohmann::json stored;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"jpg, png ", "jpg, png "},
        {7, "jpg,jpeg,png,heic,tif,tiff"},
        {nlohmann::json::array({"jpg"}), "jpg,jpeg,png,heic,tif,tiff"},
    };
    for (const auto& c : cases) {
        store(catalogue::folderSyncExtensions.key, c.stored);
        EXPECT_EQ(start().extensionsText, c.shown) << c.stored.dump();
    }
}

// The match is case sensitive, and a name that is not recognised opens the pane in update mode.
TEST_F(FolderSyncPaneStartTest, OnlyAnExactRawValueOpensAMode) {
    for (const auto& [stored, mode] : std::vector<std::pair<const char*, FolderSyncMode>>{
             {"Mirror", FolderSyncMode::update},
             {"copy", FolderSyncMode::update},
             {"mirror", FolderSyncMode::mirror},
             {"ignoreExisting", FolderSyncMode::ignoreExisting}}) {
        store(catalogue::folderSyncMode.key, stored);
        EXPECT_EQ(start().mode, mode) << stored;
    }
}

// The password comes from the secret store and not from the settings keys.
TEST_F(FolderSyncPaneStartTest, StoredValuesThePasswordAndTheGrantsAreRead) {
    store(catalogue::folderSyncEnabled.key, true);
    store(catalogue::folderSyncSourcePath.key, "/Volumes/Photos");
    store(catalogue::folderSyncDestPath.key, "/srv/in");
    store(catalogue::folderSyncReconnectHost.key, "10.0.0.5");
    store(catalogue::folderSyncUsername.key, "bob");
    store(catalogue::folderSyncBonjourCachedHost.key, "10.0.0.6");
    ASSERT_TRUE(settings->secrets().keychainSave(kFolderSyncPasswordAccount, "pw"));
    // The granted folder differs from the stored source path on purpose: the flag reports that a
    // bookmark exists, whatever the path says.
    const auto granted = home.path() / "granted";
    std::filesystem::create_directories(granted);
    ASSERT_TRUE(bookmarks.saveBookmark(granted, BookmarkService::kSyncSourceBookmark));

    const auto opened = start();
    EXPECT_TRUE(opened.enabled);
    EXPECT_EQ(opened.sourcePath, "/Volumes/Photos");
    EXPECT_EQ(opened.destPath, "/srv/in");
    EXPECT_EQ(opened.reconnectHost, "10.0.0.5");
    EXPECT_EQ(opened.username, "bob");
    EXPECT_EQ(opened.cachedHost, "10.0.0.6");
    EXPECT_EQ(opened.password, "pw");
    EXPECT_TRUE(opened.hasSourceBookmark);
    EXPECT_FALSE(opened.hasDestBookmark);
    // Without a bookmark service the flag is false, even though the grant is still stored.
    EXPECT_FALSE(FolderSyncPaneStart::read(*settings, nullptr).hasSourceBookmark);
}

// A typed number below 10 is raised to 10, even zero or a negative one, whereas a stored zero is
// shown as 60. Text with blanks, two signs or no digits stores nothing, and neither does a number
// too large for 64 bits.
TEST_F(FolderSyncPaneStartTest, ATypedIntervalStoresAtLeastTenOrNothing) {
    const struct {
        const char* typed;
        std::optional<std::int64_t> stored;
    } cases[] = {
        {"5", 10},           {"3", 10},           {"30", 30},          {"+45", 45},         {"-3", 10},
        {"0", 10},           {"", std::nullopt},  {"abc", std::nullopt}, {"+-3", std::nullopt},
        {"30 ", std::nullopt}, {" 30", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderSyncPaneStart::intervalToStore(c.typed), c.stored) << c.typed;
}

}  // namespace mevo::folder_sync_pane_start_test
