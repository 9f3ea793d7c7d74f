/*
 * Covers what the store takes in from older or misplaced files while loading: a legacy library in
 * another folder, artwork dropped at the root, and a single theme.json at the root. The fixture is
 * built with a legacy location, which tests fill before the first load, since that load triggers
 * the copy. Log lines are counted to tell an action done once from one repeated at every load.
 * Adopting the single file is a separate call, adoptLegacyThemeFile, which works against the
 * current index.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

class ThemeMigrationTest : public ::testing::Test, protected testing::ThemeStoreFixture {
protected:
    ThemeMigrationTest() : ThemeStoreFixture(/*withLegacy=*/true) {}

    static constexpr const char* kLegacyIndex =
        R"({"schemaVersion":1,"themes":[{"name":"Old","displayName":"Old Look","createdAt":"2020-01-01T00:00:00Z",)"
        R"("modifiedAt":"2020-01-02T00:00:00Z"}],"activeTheme":"Old","schedule":[]})";

    void legacyLibrary() {
        // Index and theme folder are written as a pair; an entry whose folder is absent would be
        // dropped when the index is loaded.
        writeText(legacy / "ThemeIndex.json", kLegacyIndex);
        writeText(legacy / "Themes" / "Old" / "theme.json", testing::kioskThemeText());
    }
};

TEST_F(ThemeMigrationTest, CopiesTheLegacyLibraryOnceAndLeavesItAlone) {
    legacyLibrary();
    testing::LogCapture log;
    const ThemeIndex index = store->loadIndex();
    EXPECT_EQ(index.activeTheme, "Old");
    ASSERT_EQ(index.themes.size(), 1u);
    EXPECT_EQ(index.themes[0].displayName, "Old Look");
    EXPECT_EQ(readText(root / "Themes" / "Old" / "theme.json"), testing::kioskThemeText());
    // Migration copies and does not move, so the old installation keeps working from its own
    // files.
    EXPECT_EQ(readText(legacy / "ThemeIndex.json"), kLegacyIndex);
    EXPECT_EQ(log.count("THEMES migrated theme library from " + legacy.string() + " to " + root.string() +
                        " (originals left in place)"),
              1);

    // Added after the copy was made. A later load must not pick it up, or the old library would
    // keep leaking into the new one.
    writeText(legacy / "Themes" / "New" / "theme.json", testing::kioskThemeText());
    store->reloadIndex();
    EXPECT_EQ(log.count("THEMES migrated theme library"), 1);
    EXPECT_FALSE(fs::exists(root / "Themes" / "New"));
}

TEST_F(ThemeMigrationTest, AnExistingThemesFolderIsKeptAndOnlyTheIndexCopied) {
    legacyLibrary();
    // An existing Themes folder stops the folder copy altogether. The two libraries are not
    // merged, so "Old" does not appear beside "Mine".
    writeText(root / "Themes" / "Mine" / "theme.json", testing::kioskThemeText());
    store->loadIndex();
    EXPECT_TRUE(fs::exists(root / "ThemeIndex.json"));
    EXPECT_FALSE(fs::exists(root / "Themes" / "Old"));
    EXPECT_TRUE(fs::exists(root / "Themes" / "Mine" / "theme.json"));
}

// A half copy would stand in the way of every later migration.
TEST_F(ThemeMigrationTest, AFailedCopyLeavesNoThemesFolderBehind) {
    legacyLibrary();
    // A named pipe is neither a regular file nor a folder, so the recursive copy fails on it
    // partway through the theme. This works even when tests run as root, where removing read
    // permission would not.
    ASSERT_EQ(::mkfifo((legacy / "Themes" / "Old" / "pipe").c_str(), 0600), 0);
    testing::LogCapture log;
    store->loadIndex();
    EXPECT_EQ(log.count("THEMES legacy migration failed: "), 1);
    EXPECT_FALSE(fs::exists(root / "Themes" / "Old"));
    EXPECT_FALSE(fs::exists(root / "ThemeIndex.json"));

    fs::remove(legacy / "Themes" / "Old" / "pipe");
    // Themes has to be absent for the retry, because an existing one limits the migration to the
    // index, as the test before shows.
    fs::remove_all(root / "Themes");
    store->reloadIndex();
    EXPECT_EQ(readText(root / "Themes" / "Old" / "theme.json"), testing::kioskThemeText());
}

TEST_F(ThemeMigrationTest, ArtworkDroppedAtTheRootBecomesATheme) {
    writeText(root / "Halloween Art!" / "Nav_Background.png", "PNG");
    writeText(root / "Just Notes" / "notes.txt", "x");
    // These names belong to the store and are compared without regard to case. They hold
    // recognised artwork on purpose, so the name is the sole reason they are left alone.
    for (const char* reserved : {"themes", "Media Library", "MEDIA LIBRARY"}) {
        writeText(root / reserved / "Nav_Background.png", "PNG");
    }
    testing::LogCapture log;
    const ThemeIndex index = store->loadIndex();
    // Adoption takes two steps, hence two log lines: the drop moves into Themes under its
    // sanitised name, then the ordinary folder scan gives it a theme.
    EXPECT_EQ(log.count("THEMES adopted root artwork drop 'Halloween Art!' as theme 'Halloween-Art' (1 slots)"), 1);
    EXPECT_EQ(log.count("THEMES adopted screen-artwork folder 'Halloween-Art' (1 slots)"), 1);
    ASSERT_EQ(index.themes.size(), 1u);
    EXPECT_EQ(index.themes[0].name, "Halloween-Art");
    EXPECT_EQ(store->loadTheme("Halloween-Art").welcomeTitle, "Welcome");
    EXPECT_FALSE(fs::exists(root / "Halloween Art!"));
    EXPECT_TRUE(fs::exists(root / "Just Notes" / "notes.txt"));
    for (const char* reserved : {"themes", "Media Library", "MEDIA LIBRARY"}) EXPECT_TRUE(fs::exists(root / reserved));
    // Counting the bare prefix proves that neither the reserved folders nor "Just Notes" were
    // adopted under some other name.
    EXPECT_EQ(log.count("THEMES adopted root artwork drop"), 1);
}

TEST_F(ThemeMigrationTest, ADropWhoseNameIsTakenWaitsForStaffAtEveryLoad) {
    handMadeTheme("Halloween-Art");
    // "Halloween Art" sanitises to "Halloween-Art", which is taken. The drop is not given a
    // number, and its files stay where they are.
    writeText(root / "Halloween Art" / "Nav_Background.png", "PNG");
    testing::LogCapture log;
    store->loadIndex();
    store->reloadIndex();
    EXPECT_EQ(log.count("THEMES root drop 'Halloween Art' skipped \u2014 theme 'Halloween-Art' already exists. Rename "
                        "the folder to import it as a new theme."),
              2);
    EXPECT_TRUE(fs::exists(root / "Halloween Art" / "Nav_Background.png"));
}

TEST_F(ThemeMigrationTest, TheGuideIsRewrittenOnlyWhenItDiffers) {
    const auto guide = root / "READ ME - Kiosk Artwork Guide.txt";
    store->loadIndex();
    // An unchanged modification time after the reload shows that the file was not rewritten, which
    // equal content alone could not show.
    const auto written = fs::last_write_time(guide);
    store->reloadIndex();
    EXPECT_EQ(fs::last_write_time(guide), written);
    writeText(guide, "edited by staff");
    store->reloadIndex();
    EXPECT_EQ(readText(guide), ScreenArtworkCatalog::artworkGuideText());
}

TEST_F(ThemeMigrationTest, AnOldSingleThemeFileIsAdoptedUnderAFreeName) {
    // Text that does not parse as a theme stays in place, so nothing is lost and no entry is made.
    writeText(root / "theme.json", "not a theme");
    store->adoptLegacyThemeFile();
    EXPECT_EQ(readText(root / "theme.json"), "not a theme");
    EXPECT_TRUE(store->currentIndex().themes.empty());

    handMadeTheme("Legacy");
    // The free name is picked from the index, so the folder made by hand must be indexed first for
    // "Legacy" to count as taken.
    store->reloadIndex();
    writeText(root / "theme.json", testing::kioskThemeText());
    store->adoptLegacyThemeFile();
    const ThemeIndex index = store->currentIndex();
    const auto adopted = std::find_if(index.themes.begin(), index.themes.end(), [](auto& e) { return e.name == "Legacy-2"; });
    ASSERT_NE(adopted, index.themes.end());
    EXPECT_EQ(adopted->displayName, "Imported Legacy-2");
    EXPECT_EQ(store->loadTheme("Legacy-2").welcomeTitle, "Hi");
    // The file is removed once adopted; if it stayed, another call would import it again under the
    // next number.
    EXPECT_FALSE(fs::exists(root / "theme.json"));
}

}  // namespace
}  // namespace mevo
