/*
 * These tests check how the raw folder sync settings turn into the values that are used: a set of
 * file extensions and a sync mode. Each case puts a raw value in the store, or removes it, and
 * then asks the settings object. A missing value and one of the wrong type give the same default.
 */
#include <gtest/gtest.h>

#include "state/AppSettings.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace catalogue = settings_catalogue;

class FolderSyncSettingsTest : public ::testing::Test {
protected:
    // An empty optional removes the key, so a case for an absent value does not see what an
    // earlier case stored.
    void store(const char* key, const std::optional<nlohmann::json>& value) {
        if (value) {
            ASSERT_FALSE(settings->store().set(key, *value));
        } else {
            ASSERT_FALSE(settings->store().remove(key));
        }
    }

    testing::TempHome home;
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths());
};

TEST_F(FolderSyncSettingsTest, TheExtensionsTextBecomesASetOfLowerCaseExtensions) {
    using Set = std::set<std::string>;
    // The text is split at commas, blanks and dots are stripped from the ends, and empty pieces
    // are dropped. So " .JPG , ,png " gives jpg and png.
    const struct {
        std::optional<nlohmann::json> stored;
        Set expected;
    } cases[] = {
        {std::nullopt, {"jpg", "jpeg", "png", "heic", "tif", "tiff"}},
        {" .JPG , ,png ", {"jpg", "png"}},
        {",. ,", {}},  // every file takes part
        {"", {}},
        {"Tiff..,\theic ,jpg", {"tiff", "heic", "jpg"}},
        {nlohmann::json::array({"jpg"}), {"jpg", "jpeg", "png", "heic", "tif", "tiff"}},  // not text
    };
    for (const auto& c : cases) {
        store(catalogue::folderSyncExtensions.key, c.stored);
        EXPECT_EQ(settings->folderSyncExtensionSet(), c.expected) << (c.stored ? c.stored->dump() : "absent");
    }
}

// Other spellings and types fall back to update.
TEST_F(FolderSyncSettingsTest, OnlyAnExactRawValueSelectsAMode) {
    const struct {
        std::optional<nlohmann::json> stored;
        FolderSyncMode expected;
    } cases[] = {
        {std::nullopt, FolderSyncMode::update},
        {"mirror", FolderSyncMode::mirror},
        {"Mirror", FolderSyncMode::update},
        {"ignoreExisting", FolderSyncMode::ignoreExisting},
        {"update", FolderSyncMode::update},
        {2, FolderSyncMode::update},
    };
    for (const auto& c : cases) {
        store(catalogue::folderSyncMode.key, c.stored);
        EXPECT_EQ(settings->folderSyncMode(), c.expected) << (c.stored ? c.stored->dump() : "absent");
    }
    // Each mode must survive a round trip, so the name that is written has to be one that the
    // reader accepts.
    for (const FolderSyncMode mode : kFolderSyncModes) {
        ASSERT_FALSE(settings->setFolderSyncMode(mode));
        EXPECT_EQ(settings->folderSyncMode(), mode);
    }
}

}  // namespace
}  // namespace mevo
