/*
 * Checks which preview categories and templates are listed from a base folder on disk. The tests
 * build small trees under a throwaway home and compare the returned names with exact lists. Most
 * of them pass the base path directly, while the last goes through the settings. A missing,
 * unreadable or outside folder must give an empty list, not an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/catalog/PreviewTemplateListing.h"
#include "state/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class PreviewTemplateListingTest : public ::testing::Test {
protected:
    static void touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "<template/>";
    }
    TempHome home;
    // Initialisers run in declaration order, so home must stay above base and base above folder.
    fs::path base = home.path() / "base";
    fs::path folder = PreviewTemplateListing::folderUnder(base);
};

TEST_F(PreviewTemplateListingTest, CategoriesAreFoldersAndTemplatesAreXmlNamesInByteOrder) {
    fs::create_directories(folder / "winter");
    touch(folder / "plain.xml");
    touch(folder / ".hidden" / "x.xml");
    touch(folder / "Spring" / "A.XML");
    touch(folder / "Spring" / "b.txt");
    touch(folder / "Spring" / ".hidden.xml");
    // A directory whose name ends in .xml is listed as a template too, because the entry's name
    // decides.
    fs::create_directories(folder / "Spring" / "c.xml");
    fs::create_directory_symlink(folder / "Spring", folder / "linked");

    EXPECT_EQ(PreviewTemplateListing::categories(base), (Names{"Spring", "winter"}));
    EXPECT_EQ(PreviewTemplateListing::templates(base, "Spring"), (Names{"A.XML", "c.xml"}));
    EXPECT_EQ(PreviewTemplateListing::templates(base, "winter"), Names{});
}

TEST_F(PreviewTemplateListingTest, ACategoryOutsideTheFolderListsNothing) {
    // Templates really exist behind the symlink and the nested name, so an empty list means the
    // category was rejected.
    touch(home.path() / "etc" / "secret.xml");
    touch(folder / "Spring" / "inner" / "deep.xml");
    fs::create_directory_symlink(home.path() / "etc", folder / "escape");
    for (const std::string category : {"../../../etc", "..", ".", "", "Spring/inner", "/etc", "escape"}) {
        EXPECT_EQ(PreviewTemplateListing::templates(base, category), Names{}) << category;
    }
}

TEST_F(PreviewTemplateListingTest, AMissingOrUnreadableFolderListsNothing) {
    EXPECT_EQ(PreviewTemplateListing::categories(base), Names{});
    EXPECT_EQ(PreviewTemplateListing::templates(base, "Spring"), Names{});

    touch(folder / "Spring" / "A.xml");
    fs::permissions(folder / "Spring", fs::perms::none);
    // Some accounts, such as root, can read despite the permission bits, and then the expectation
    // is skipped.
    const bool enforced = !std::ifstream(folder / "Spring" / "A.xml").is_open();
    if (enforced) EXPECT_EQ(PreviewTemplateListing::templates(base, "Spring"), Names{});
    fs::permissions(folder / "Spring", fs::perms::owner_all);
}

TEST_F(PreviewTemplateListingTest, TheBaseFolderIsTheSettingResolvedAtEachListing) {
    auto store = SettingsStore::inMemory();
    auto clock = std::make_shared<ManualClock>();
    AppSettings settings(store, home.paths(), clock);
    touch(folder / "Spring" / "A.xml");
    ASSERT_FALSE(store->set("zemaBasePath", base.string()));
    EXPECT_EQ(PreviewTemplateListing::categories(settings, nullptr), Names{"Spring"});
    EXPECT_EQ(PreviewTemplateListing::templates(settings, nullptr, "Spring"), Names{"A.xml"});

    // The same settings object must now see the new folder, so a cached base path would fail here.
    ASSERT_FALSE(store->set("zemaBasePath", (home.path() / "elsewhere").string()));
    EXPECT_EQ(PreviewTemplateListing::categories(settings, nullptr), Names{});
}

}  // namespace
}  // namespace mevo::testing
