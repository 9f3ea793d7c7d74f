/*
 * Imports folders of delivered screen artwork into themes and checks the resulting record, the
 * files on disk and the log. File names decide which screen element and language an image belongs
 * to, and the folder name supplies the theme name. Stored names carry a timestamp from the
 * fixture's clock, so tests move that clock to tell one import from the next. Failed imports are
 * checked for leaving the existing theme as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

class ArtworkImportTest : public ::testing::Test, protected testing::ThemeStoreFixture {
protected:
    // Each file holds its own name as text, since the import goes by file names and needs no real
    // image data.
    fs::path artworkFolder(const std::string& name, const std::vector<std::string>& files) {
        const fs::path folder = home.path() / "delivered" / name;
        fs::create_directories(folder);
        for (const auto& file : files) writeText(folder / file, file);
        return folder;
    }

    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::vector<std::string> themeFiles(const std::string& theme) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(store->themeFolder(theme))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ArtworkImportTest, AFolderBecomesAThemeAndASecondImportReplacesOnlyItsImages) {
    // Three of the five files are artwork. Two of them are language variants of one element, which
    // makes 3 files but 2 slots. notes.txt is reported as skipped, while .DS_Store is passed over
    // without mention.
    const fs::path folder = artworkFolder("Spring Sale!", {"Kiosk_HomeScreen_FullBackground.PNG",
                                                            "Kiosk_HomeScreen_FullBackground_SPANISH.jpg",
                                                            "Nav_Background.png", "notes.txt", ".DS_Store"});
    testing::LogCapture log;
    const auto first = store->importArtworkFolder(folder);
    EXPECT_EQ(first.themeName, "Spring-Sale");
    EXPECT_EQ(first.filesImported, 3);
    EXPECT_EQ(first.slotCount, 2);
    EXPECT_EQ(first.skippedFiles, std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(log.count("THEMES screen artwork imported into 'Spring-Sale': 3 files across 2 slots, 1 skipped"), 1);
    // The theme name is reduced to permitted characters, but the display name keeps the folder's
    // spelling.
    EXPECT_EQ(store->currentIndex().themes.front().displayName, "Spring Sale!");

    // The clock hasn't moved since the import, so this is the stamp in the stored names.
    // Extensions are lowercased on the way, .PNG to .png.
    const std::string stamp = themes::timestampMillis(clock->now());
    Theme theme = store->loadTheme("Spring-Sale");
    EXPECT_EQ(theme.screenImages->at("home.background"),
              (ThemeScreenImage{"screen_home_background_" + stamp + ".png", "screen_home_background_es_" + stamp + ".jpg", {}}));
    EXPECT_EQ(theme.primary, "#1B5E20");

    // A colour edited between the imports shows whether the second one keeps the rest of the
    // record.
    theme.primary = "#ABCDEF";
    store->saveTheme(theme, "Spring-Sale");
    // With this image gone from the delivery, the second import has to drop its slot as well as
    // its stored file.
    fs::remove(folder / "Nav_Background.png");
    // A new stamp gives the second set different names, so leftovers of the first set would show
    // in the listing.
    clock->advance(std::chrono::milliseconds(3));
    const auto second = store->importArtworkFolder(folder);
    const Theme after = store->loadTheme("Spring-Sale");
    EXPECT_EQ(after.primary, "#ABCDEF");
    EXPECT_EQ(second.slotCount, 1);
    EXPECT_FALSE(after.screenImages->count("nav.background"));
    const std::string later = themes::timestampMillis(clock->now());
    EXPECT_EQ(themeFiles("Spring-Sale"), (std::vector<std::string>{"screen_home_background_" + later + ".png",
                                                                    "screen_home_background_es_" + later + ".jpg",
                                                                    "theme.json"}));
}

TEST_F(ArtworkImportTest, AFailedCopyLeavesTheRecordAndTheOldImages) {
    const fs::path folder = artworkFolder("Summer", {"Kiosk_HomeScreen_FullBackground.png"});
    store->importArtworkFolder(folder);
    const Theme before = store->loadTheme("Summer");
    const auto filesBefore = themeFiles("Summer");

    // A directory with an artwork name is accepted by name and then fails when it is copied, which
    // makes the import break off.
    fs::create_directories(folder / "Nav_Background.png");
    clock->advance(std::chrono::milliseconds(3));
    EXPECT_EQ(errorOf([&] { store->importArtworkFolder(folder); }),
              "Failed to write theme data: Could not copy 'Nav_Background.png': Is a directory");
    EXPECT_EQ(store->loadTheme("Summer"), before);
    // Checks that each earlier file is still there, because the unchanged record goes on naming
    // them.
    for (const auto& name : filesBefore) EXPECT_TRUE(fs::exists(store->themeFolder("Summer") / name)) << name;
}

TEST_F(ArtworkImportTest, RefusalsCreateNothing) {
    // Three separate reasons to refuse: the source is missing, it holds no artwork, or its name
    // has no permitted character. "!!!" is reduced to an empty theme name even though the folder
    // holds a valid image.
    const struct {
        fs::path folder;
        std::optional<std::string> name;
        std::string message;
    } cases[] = {
        {home.path() / "nowhere", std::nullopt, "Failed to read theme data: 'nowhere' is not a folder."},
        {artworkFolder("Unrelated", {"notes.txt", ".DS_Store"}), std::nullopt,
         "Failed to read theme data: No screen artwork found in 'Unrelated'. Expected files named like "
         "Kiosk_HomeScreen_FullBackground.png."},
        {artworkFolder("!!!", {"Nav_Background.png"}), std::nullopt,
         "Invalid theme name ''. Use letters, digits, hyphen, or underscore only."},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(errorOf([&] { store->importArtworkFolder(testCase.folder, testCase.name); }), testCase.message);
    }
    // The index stays empty, so not even the folder with usable artwork left a theme behind.
    EXPECT_TRUE(store->currentIndex().themes.empty());
}

TEST_F(ArtworkImportTest, ImportingFromTheThemesOwnFolderRecordsItsFilesAsTheyAre) {
    store->createTheme("Fall", std::nullopt, testing::plainTheme());
    writeText(store->themeFolder("Fall") / "Nav_Background.png", "nav");
    writeText(store->themeFolder("Fall") / "extra.txt", "x");
    testing::LogCapture log;
    // The extra "." spells the path differently from themeFolder, so recognising the theme's own
    // folder can't rest on comparing the text.
    const auto result = store->importArtworkFolder(store->themesFolder() / "." / "Fall");
    EXPECT_EQ(result.filesImported, 1);
    // theme.json lies in the same folder but is neither imported nor reported as skipped.
    EXPECT_EQ(result.skippedFiles, std::vector<std::string>{"extra.txt"});
    // The file is already in place, so it is recorded under its own name without a stamp, and
    // nothing is copied.
    EXPECT_EQ(store->loadTheme("Fall").screenImages->at("nav.background").file, "Nav_Background.png");
    EXPECT_EQ(themeFiles("Fall"), (std::vector<std::string>{"Nav_Background.png", "extra.txt", "theme.json"}));
    EXPECT_EQ(log.count("THEMES screen artwork imported"), 0);
}

}  // namespace
}  // namespace mevo
