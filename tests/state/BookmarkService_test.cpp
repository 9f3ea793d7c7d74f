/*
 * Checks how BookmarkService turns folder paths kept in the settings store into folders it
 * remembers. Saving checks a folder and stores its normal path; resolving reads the path back,
 * checks it, remembers the folder and, where needed, rewrites or removes the stored value. The
 * tests compare three things: the folder returned, what the store holds afterwards and the lines
 * logged. Folder access is decided by injected functions, so a test can declare a folder
 * unreadable or read-only without touching its permissions.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/SettingsStore.h"
#include "state/BookmarkService.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class BookmarkServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        photos = fs::path(home.path()) / "photos";
        fs::create_directories(photos / "day");
        // The unnamed stream closes at the end of the statement, so the file exists before a test
        // looks at it.
        std::ofstream(home.path() / "note.txt") << "a file";
    }
    // Access as the injected check decides: CI runs as root, for whom every folder is open.
    BookmarkService service() {
        // The two functions look into the fixture's sets at each call, so a path inserted after
        // the service was built counts as well. They compare whole paths: a folder inside an
        // unreadable one is not itself refused.
        return BookmarkService(store, BookmarkService::FolderAccess{
                                          [this](const fs::path& p) { return !unreadable.count(p); },
                                          [this](const fs::path& p) { return !readOnly.count(p); },
                                      });
    }

    testing::TempHome home;
    fs::path photos;
    // Held by the fixture and handed to each service, so a second service in the same test sees
    // what the first one stored.
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::set<fs::path> unreadable;
    std::set<fs::path> readOnly;
};

// A value that cannot be a folder path at all is damaged and its key is removed. A proper path
// with no folder behind it fails too but keeps its key, so it can resolve later once the folder is
// there. A path that works but is not in normal form is resolved and written back in normal form.
TEST_F(BookmarkServiceTest, ResolvingEachKindOfStoredValue) {
    const std::string key = BookmarkService::kImagesFolderBookmark;
    // Start of each failure line; the cases add the reason where it is pinned and otherwise check
    // only this part.
    const std::string failed = "ERROR BookmarkService: failed to resolve bookmark for imagesFolderBookmark: ";
    struct Case {
        std::string name;
        std::optional<json> stored;
        std::optional<fs::path> resolved;
        std::optional<json> storedAfter;  // none: key removed
        std::vector<std::string> lines;   // expected in the log
    };
    const auto missing = home.path() / "unmounted-share";
    // For the stale cases the folder returned and the stored value afterwards are both plain
    // `photos`: "photos/", "photos/day/../." and a path with doubled slashes all come down to it.
    const std::vector<Case> cases = {
        {"a normal folder", photos.string(), photos, photos.string(), {}},
        {"relative text is damaged", "photos", std::nullopt, std::nullopt, {failed + "the stored value is not an absolute folder path"}},
        {"empty text is damaged", "", std::nullopt, std::nullopt, {failed}},
        {"Mac bookmark data is damaged", json::array({98, 111, 111, 107}), std::nullopt, std::nullopt, {failed}},
        {"a missing folder keeps its key", missing.string(), std::nullopt, missing.string(), {failed + "no folder at " + missing.string()}},
        {"a file is no folder", (home.path() / "note.txt").string(), std::nullopt, (home.path() / "note.txt").string(),
         {failed + (home.path() / "note.txt").string() + " is not a folder"}},
        {"trailing slash is stale", photos.string() + "/", photos, photos.string(),
         {"BookmarkService: bookmark for imagesFolderBookmark is stale, refreshing...",
          "BookmarkService: bookmark refreshed successfully"}},
        {"dot pieces are stale", (photos / "day" / ".." / "." ).string(), photos, photos.string(),
         {"is stale, refreshing..."}},
        {"doubled slashes are stale", "/" + photos.string() + "//", photos, photos.string(), {"is stale, refreshing..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that lines from an earlier one cannot satisfy this one.
        testing::LogCapture log;
        // remove() and set() give a value that tests false on success, hence ASSERT_FALSE around
        // calls that are meant to work.
        ASSERT_FALSE(store->remove(key));
        if (c.stored) {
            ASSERT_FALSE(store->set(key, *c.stored));
        }
        // A new service for each case matters because a failed resolve keeps the folder remembered
        // before it, which would show up in imagesFolderURL().
        auto bookmarks = service();
        EXPECT_EQ(bookmarks.resolveImagesFolder(), c.resolved);
        EXPECT_EQ(bookmarks.imagesFolderURL(), c.resolved);
        EXPECT_EQ(store->get(key), c.storedAfter);
        const auto text = log.text();
        for (const auto& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        // No expected lines means silence: the service may not appear in the log at all.
        if (c.lines.empty()) {
            EXPECT_EQ(text.find("BookmarkService"), std::string::npos) << text;
        }
    }
}

TEST_F(BookmarkServiceTest, NothingStoredResolvesToNothingSilently) {
    testing::LogCapture log;
    auto bookmarks = service();
    bookmarks.resolveAll();
    EXPECT_FALSE(bookmarks.zemaBaseURL());
    EXPECT_FALSE(bookmarks.syncDestURL());
    EXPECT_EQ(log.text().find("BookmarkService"), std::string::npos);
    // Resolving with nothing stored must not write defaults or empty entries.
    EXPECT_EQ(store->snapshot(), json::object());
}

// The two kinds of missing access end differently. Without read access the resolve fails, though
// the key stays; without write access the folder is returned and remembered, and an error is
// logged.
TEST_F(BookmarkServiceTest, AnUnreadableFolderIsRefusedAndAReadOnlyOneStillUsed) {
    testing::LogCapture log;
    ASSERT_FALSE(store->set(BookmarkService::kZemaBaseBookmark, photos.string()));
    ASSERT_FALSE(store->set(BookmarkService::kKioskBaseBookmark, (photos / "day").string()));
    unreadable.insert(photos);
    readOnly.insert(photos / "day");
    auto bookmarks = service();
    EXPECT_FALSE(bookmarks.resolveZemaBase());
    EXPECT_TRUE(bookmarks.hasZemaBaseBookmark());
    EXPECT_EQ(bookmarks.resolveKioskBase(), photos / "day");
    EXPECT_EQ(bookmarks.kioskBaseURL(), photos / "day");
    const auto text = log.text();
    // The line break at the end pins that nothing follows the path in this message.
    EXPECT_NE(text.find("ERROR BookmarkService: failed to start accessing " + photos.string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR BookmarkService: kioskBaseBookmark resolved to " + (photos / "day").string() +
                        " but the folder is NOT writable \u2014 the grant is broken. Re-select this folder in "
                        "Configuration to fix it."),
              std::string::npos)
        << text;
}

TEST_F(BookmarkServiceTest, AFailedResolveLeavesTheRememberedFolder) {
    auto bookmarks = service();
    ASSERT_TRUE(bookmarks.saveBookmark(photos, BookmarkService::kSyncSourceBookmark));
    // Needed before the folder is deleted, so that there is a remembered folder for the failed
    // resolve to leave alone.
    EXPECT_EQ(bookmarks.resolveSyncSource(), photos);
    fs::remove_all(photos);
    EXPECT_FALSE(bookmarks.resolveSyncSource());
    EXPECT_EQ(bookmarks.syncSourceURL(), photos);
}

TEST_F(BookmarkServiceTest, SavingStoresTheNormalPathOfAnExistingFolderOnly) {
    testing::LogCapture log;
    auto bookmarks = service();
    // "photos/day/.." names `photos`, and that shorter form is what has to be stored.
    ASSERT_TRUE(bookmarks.saveBookmark(photos / "day" / "..", BookmarkService::kDesktopFolderBookmark));
    EXPECT_EQ(store->get(BookmarkService::kDesktopFolderBookmark), json(photos.string()));

    const auto missing = home.path() / "gone";
    EXPECT_FALSE(bookmarks.saveBookmark(missing, BookmarkService::kDesktopFolderBookmark));
    EXPECT_FALSE(bookmarks.saveBookmark("relative/folder", BookmarkService::kDesktopFolderBookmark));
    // Both refused saves must leave the earlier value as it was, not clear or replace it.
    EXPECT_EQ(store->get(BookmarkService::kDesktopFolderBookmark), json(photos.string()));
    const auto text = log.text();
    EXPECT_NE(text.find("ERROR BookmarkService: failed to create bookmark for " + missing.string() + ": no folder at "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ERROR BookmarkService: failed to create bookmark for relative/folder: "), std::string::npos);
}

// The has... tests look only for the key, so text that is no path and even a number count as
// present. They do not tell whether resolving would succeed.
TEST_F(BookmarkServiceTest, PresenceTestsCountAnyStoredData) {
    auto bookmarks = service();
    EXPECT_FALSE(bookmarks.hasShareFolderBookmark());
    ASSERT_FALSE(store->set(BookmarkService::kShareFolderBookmark, "not a path"));
    ASSERT_FALSE(store->set(BookmarkService::kZemaLogsBookmark, 7));
    ASSERT_FALSE(store->set(BookmarkService::kImagesFolderBookmark, "photos"));
    EXPECT_TRUE(bookmarks.hasShareFolderBookmark());
    EXPECT_TRUE(bookmarks.hasZemaLogsBookmark());
    EXPECT_TRUE(bookmarks.hasImagesFolderBookmark());
    EXPECT_FALSE(bookmarks.resolveImagesFolder());
    EXPECT_FALSE(bookmarks.hasImagesFolderBookmark());  // damaged data is gone after resolving
}

TEST_F(BookmarkServiceTest, ClearSyncDestForgetsTheFolderAndTheKey) {
    {
        auto bookmarks = service();
        // Written straight to the store, because saveBookmark() refuses a folder that does not
        // exist.
        ASSERT_FALSE(store->set(BookmarkService::kSyncDestBookmark, home.path().string() + "/not-mounted"));
        bookmarks.clearSyncDest();  // nothing remembered: the key still goes
        EXPECT_FALSE(bookmarks.hasSyncDestBookmark());
    }
    auto bookmarks = service();
    ASSERT_TRUE(bookmarks.saveBookmark(photos, BookmarkService::kSyncDestBookmark));
    // The service has to remember the folder first, or the check after clearing would pass without
    // anything having been forgotten.
    ASSERT_EQ(bookmarks.resolveSyncDest(), photos);
    bookmarks.clearSyncDest();
    EXPECT_FALSE(bookmarks.syncDestURL());
    EXPECT_FALSE(bookmarks.hasSyncDestBookmark());
}

}  // namespace
}  // namespace mevo
