/*
 * Exercises loading of the theme index: how the store reconciles ThemeIndex.json with the folders
 * under Themes, and when it writes the result back. Tests arrange files by hand, call loadIndex or
 * reloadIndex, then compare the returned index with the file on disk. Between loads the store
 * answers from a snapshot in memory, so a change made directly on disk needs reloadIndex before it
 * is seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/ThemeJson.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entryNames(const ThemeIndex& index) {
    std::vector<std::string> names;
    for (const auto& entry : index.themes) names.push_back(entry.name);
    // Sorted so that expectations do not depend on the order in which folders were found.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> unreadableCopies(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) {
        const auto name = entry.path().filename().string();
        // Matches just the copies set aside, not the live index file. Bare names are returned, so
        // callers join them to the root again.
        if (name.starts_with("ThemeIndex.json.unreadable-")) names.push_back(name);
    }
    return names;
}

class ThemeIndexLoadTest : public ::testing::Test, protected testing::ThemeStoreFixture {};

TEST_F(ThemeIndexLoadTest, AFreshRootGetsItsFoldersAndGuideAndAnEmptyIndex) {
    const ThemeIndex index = store->loadIndex();
    EXPECT_EQ(index, ThemeIndex());
    EXPECT_TRUE(fs::is_directory(root / "Themes"));
    EXPECT_EQ(readText(root / "READ ME - Kiosk Artwork Guide.txt"), ScreenArtworkCatalog::artworkGuideText());
    EXPECT_FALSE(fs::exists(store->indexFile()));  // nothing changed, nothing written
}

TEST_F(ThemeIndexLoadTest, IndexesHandMadeFoldersAndDropsEntriesWhoseFolderWent) {
    handMadeTheme("Spring");
    handMadeTheme("Winter");
    store->setActiveTheme("Winter");
    store->setFallbackTheme("Winter");
    // Refers to Winter, whose folder is removed below, to show that schedule entries outlive their
    // theme while the active and fallback choices do not.
    ThemeScheduleEntry entry{"6F1C0000-0000-4000-8000-000000000001", "Winter", clock->now(), clock->now(), false};
    store->addScheduleEntry(entry);
    ThemeIndex index = store->currentIndex();
    EXPECT_EQ(entryNames(index), (std::vector<std::string>{"Spring", "Winter"}));
    const auto spring = std::find_if(index.themes.begin(), index.themes.end(), [](auto& e) { return e.name == "Spring"; });
    // A folder made by hand has no display name recorded, so its folder name is used.
    EXPECT_EQ(spring->displayName, "Spring");

    fs::remove_all(store->themeFolder("Winter"));
    store->reloadIndex();
    index = store->currentIndex();
    EXPECT_EQ(entryNames(index), (std::vector<std::string>{"Spring"}));
    EXPECT_FALSE(index.activeTheme);
    EXPECT_FALSE(index.fallbackTheme);
    EXPECT_EQ(index.schedule, std::vector<ThemeScheduleEntry>{entry});  // the schedule is left as it was
    // The cleaned index must also have been saved; otherwise the file would still name the missing
    // theme.
    EXPECT_EQ(ThemeIndex::fromJson(nlohmann::json::parse(readText(store->indexFile()))), index);
}

TEST_F(ThemeIndexLoadTest, AnUnreadableIndexIsSetAsideOnceBeforeItIsReplaced) {
    // The folder matters: adopting it changes the index, which forces a write over the broken
    // file. The next test has no folder, so nothing is written and nothing is set aside.
    handMadeTheme("Spring");
    writeText(store->indexFile(), "{ not json");
    testing::LogCapture log;
    const ThemeIndex index = store->loadIndex();
    EXPECT_EQ(entryNames(index), (std::vector<std::string>{"Spring"}));
    EXPECT_EQ(log.count("THEMES index unreadable \u2014 falling back to empty: "), 1);
    const auto kept = unreadableCopies(root);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readText(root / kept[0]), "{ not json");
    EXPECT_EQ(ThemeIndex::fromJson(nlohmann::json::parse(readText(store->indexFile()))), index);

    // The file was replaced by a readable one in the first load, so a second load has no reason to
    // make another copy.
    store->reloadIndex();
    EXPECT_EQ(unreadableCopies(root).size(), 1u);
}

TEST_F(ThemeIndexLoadTest, AnUnreadableIndexWithNoFoldersIsLeftUntouched) {
    // Valid JSON but not an object, so it parses and still cannot serve as an index.
    writeText(store->indexFile(), "[]");
    EXPECT_EQ(store->loadIndex(), ThemeIndex());
    EXPECT_EQ(readText(store->indexFile()), "[]");
    EXPECT_TRUE(unreadableCopies(root).empty());
}

TEST_F(ThemeIndexLoadTest, ArtworkOnlyFoldersWithValidNamesBecomeThemes) {
    writeText(store->themeFolder("Summer") / "Nav_Background.png", "PNG");
    // The space makes this name invalid. Inside Themes such a folder is skipped rather than
    // renamed, and no theme.json is written into it.
    writeText(store->themeFolder("Summer Sale") / "Nav_Background.png", "PNG");
    // The name is valid here, but the folder holds no recognised artwork, so it is not a theme.
    writeText(store->themeFolder("Notes") / "readme.txt", "x");
    testing::LogCapture log;
    const ThemeIndex index = store->loadIndex();
    EXPECT_EQ(entryNames(index), (std::vector<std::string>{"Summer"}));
    EXPECT_EQ(log.count("THEMES adopted screen-artwork folder 'Summer' (1 slots)"), 1);
    const Theme summer = store->loadTheme("Summer");
    // No theme.json was supplied, so this colour comes from the default theme written at adoption.
    EXPECT_EQ(summer.primary, "#1B5E20");
    EXPECT_FALSE(fs::exists(store->themeFolder("Summer Sale") / "theme.json"));
    EXPECT_FALSE(fs::exists(store->themeFolder("Notes") / "theme.json"));
}

TEST_F(ThemeIndexLoadTest, ThemeFilesAreWrittenSortedAndPretty) {
    store->createTheme("Spring", std::nullopt, testing::plainTheme());
    EXPECT_EQ(readText(store->themeFolder("Spring") / "theme.json"), themeJsonText(testing::plainTheme().toJson()));
    EXPECT_EQ(readText(store->indexFile()), themeJsonText(store->currentIndex().toJson()));
}

TEST_F(ThemeIndexLoadTest, TheKioskPathReadsTheSnapshotAndLoadsOnlyWithoutOne) {
    EXPECT_FALSE(store->activeThemeName());  // loads the (empty) index
    // The folder has to exist before the reload, because an active theme without a folder is
    // dropped from the index.
    handMadeTheme("Spring");
    writeText(store->indexFile(), R"({"schemaVersion":1,"themes":[],"activeTheme":"Spring","schedule":[]})");
    EXPECT_FALSE(store->activeThemeName());  // still the snapshot
    store->reloadIndex();
    EXPECT_EQ(store->activeThemeName(), "Spring");
}

}  // namespace
}  // namespace mevo
