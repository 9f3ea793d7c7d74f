/*
 * Checks the manifest: the files listed for each root with their hash, time and size, how long a
 * result is reused, and what a failed scan leads to. Tests write files, call manifest() and look
 * entries up by path. Since the service keeps its last result, a file added between two calls
 * shows whether the second one scanned again, and log line counts confirm it. The reuse tests
 * depend on the manual clocks standing still unless advanced.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "platform/Crypto.h"
#include "services/catalog/CatalogFixture.h"
#include "support/PermissionsBindThisThread.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Returns the paths sorted by byte, so that a comparison checks which files are listed, whatever
// order the scan found them in. Tests that care about the order read the entries directly.
std::vector<std::string> pathsOf(const std::vector<FileEntry>& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) paths.push_back(entry.path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Returns null when no entry has that path. The pointer leads into the caller's vector, so it is
// good only while that vector lives unchanged, and a temporary must not be passed.
const FileEntry* entryAt(const std::vector<FileEntry>& entries, const std::string& path) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const FileEntry& entry) { return entry.path == path; });
    return it == entries.end() ? nullptr : &*it;
}

using CatalogManifestTest = CatalogTest;

TEST_F(CatalogManifestTest, ListsEveryFileWithItsHashTimeAndSize) {
    put(base / "Templates" / "Preview Templates" / "4x6" / "Hearts.xml", "<template name=\"Hearts\"/>");
    put(base / "Packages" / "a.xml", "<package/>");
    put(base / "Packages" / "b.xml", "");
    put(kiosk / "Frames" / "a.png", "png");
    put(kiosk / "x.jpg", "jpg");
    put(base / "Graphics" / "old.png", "old");
    // 1741183629 seconds is 14:07:09 UTC on 5 March 2025; the extra 250 ms show whether the
    // fraction is dropped or spills into the text.
    const auto modified = Clock::TimePoint(std::chrono::seconds(1741183629)) + 250ms;
    fs::last_write_time(base / "Packages" / "a.xml", std::chrono::file_clock::from_sys(modified));

    const auto manifest = catalog().manifest();

    EXPECT_EQ(pathsOf(manifest.templates), std::vector<std::string>{"Preview Templates/4x6/Hearts.xml"});
    EXPECT_EQ(pathsOf(manifest.packages), (std::vector<std::string>{"a.xml", "b.xml"}));
    EXPECT_TRUE(manifest.outputs.empty());
    EXPECT_EQ(pathsOf(manifest.graphics), (std::vector<std::string>{"Frames/a.png", "old.png", "x.jpg"}));
    EXPECT_EQ(manifest.graphics.back().path, "old.png");  // the older folder's after the kiosk folder's

    const FileEntry* packageA = entryAt(manifest.packages, "a.xml");
    ASSERT_NE(packageA, nullptr);
    EXPECT_EQ(packageA->hash, sha256Hex("<package/>"));
    // The ten characters of "<package/>".
    EXPECT_EQ(packageA->size, 10);
    EXPECT_EQ(packageA->modifiedAt, "2025-03-05T14:07:09Z");  // UTC, fraction dropped
    const FileEntry* empty = entryAt(manifest.packages, "b.xml");
    ASSERT_NE(empty, nullptr);
    // A file with no bytes is still listed and hashed, as the SHA-256 of empty input.
    EXPECT_EQ(empty->hash, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(empty->size, 0);
    // Comes from the manual clock, which this test has not moved.
    EXPECT_EQ(manifest.generatedAt, "2025-03-05T14:07:09Z");

    // The fragment stops at the bracket because the duration after it differs from run to run; the
    // pattern below checks only that it is a number.
    EXPECT_EQ(logCount("CATALOG manifest generated: 1 templates, 2 packages, 0 outputs, 3 graphics ("), 1) << logText();
    EXPECT_TRUE(std::regex_search(logText(), std::regex(R"(3 graphics \(\d+ms\))")));
}

TEST_F(CatalogManifestTest, MissingOrEmptyFoldersGiveEmptyListsInTheJson) {
    fs::create_directories(base / "Templates");
    const auto json = catalog().manifest().toJson();
    for (const char* key : {"templates", "packages", "outputs", "graphics"}) {
        ASSERT_TRUE(json.contains(key)) << key;
        // A default nlohmann value is null, so this tells an empty list written as [] from one
        // written as null.
        EXPECT_EQ(json[key], nlohmann::json::array()) << key;
    }
}

TEST_F(CatalogManifestTest, HiddenItemsAndLinksLeavingTheRootAreNotListed) {
    put(base / "Templates" / "keep.xml", "k");
    put(base / "Templates" / ".DS_Store", "x");
    put(base / "Templates" / ".hidden" / "inside.xml", "x");
    put(home.path() / "outside" / "secret.txt", "secret");
    put(base / "Templates" / "Inner" / "real.xml", "r");
    fs::create_symlink(home.path() / "outside" / "secret.txt", base / "Templates" / "leak.txt");
    fs::create_directory_symlink(home.path() / "outside", base / "Templates" / "linked-folder");
    fs::create_symlink("Inner/real.xml", base / "Templates" / "alias.xml");      // stays inside: served, so listed
    // The target was never created, so the link has nothing to hash.
    fs::create_symlink(base / "Templates" / "gone.xml", base / "Templates" / "broken.xml");
    // Leads back to its own ancestor: a scan that followed it would go round through
    // Inner/loop/Inner/loop without end.
    fs::create_directory_symlink(base / "Templates", base / "Templates" / "Inner" / "loop");

    // "Inner" comes before "alias" because pathsOf puts capitals first.
    EXPECT_EQ(pathsOf(catalog().manifest().templates), (std::vector<std::string>{"Inner/real.xml", "alias.xml", "keep.xml"}));
}

TEST_F(CatalogManifestTest, AGraphicInBothFoldersIsListedOnceWithTheKioskFoldersHash) {
    // Different contents under one path, so the hash tells which copy was listed.
    put(kiosk / "Frames" / "a.png", "kiosk copy");
    put(base / "Graphics" / "Frames" / "a.png", "older copy");
    put(base / "Graphics" / "Frames" / "b.png", "only old");

    const auto graphics = catalog().manifest().graphics;
    ASSERT_EQ(graphics.size(), 2u);
    EXPECT_EQ(graphics[0].path, "Frames/a.png");
    EXPECT_EQ(graphics[0].hash, sha256Hex("kiosk copy"));
    EXPECT_EQ(graphics[1].path, "Frames/b.png");
}

TEST_F(CatalogManifestTest, IsReusedForThirtySecondsOfSteadyTime) {
    put(base / "Packages" / "a.xml", "a");
    const auto first = catalog().manifest();

    put(base / "Packages" / "b.xml", "b");
    clock->advance(10s);
    // The scan is now 10 s old, under the limit, so b.xml must not show up yet.
    steadyClock->advance(10s);
    const auto second = catalog().manifest();
    EXPECT_EQ(second, first);
    EXPECT_EQ(logCount("CATALOG manifest served from cache"), 1);

    // A wall clock set back changes nothing; only the steady clock counts.
    clock->advance(-std::chrono::minutes(5));
    // 10 s and 19.999 s make 29.999 s since the scan, one millisecond short of the limit.
    steadyClock->advance(19999ms);
    EXPECT_EQ(catalog().manifest().packages.size(), 1u);

    steadyClock->advance(1ms);  // exactly 30 s after the scan: rebuilt
    const auto third = catalog().manifest();
    EXPECT_EQ(third.packages.size(), 2u);
    // The wall clock stands at +10 s - 5 min, so this manifest carries an earlier time than the
    // first although it is newer.
    EXPECT_NE(third.generatedAt, first.generatedAt);
    // Four calls, two scans.
    EXPECT_EQ(logCount("CATALOG manifest generated:"), 2);
}

TEST_F(CatalogManifestTest, InvalidatingForcesTheNextCallToScan) {
    put(base / "Outputs" / "o.xml", "o");
    // Fills the cache. No clock moves afterwards, so without invalidateCache() the next call would
    // still answer with one file.
    catalog().manifest();
    put(base / "Outputs" / "p.xml", "p");
    catalog().invalidateCache();
    EXPECT_EQ(catalog().manifest().outputs.size(), 2u);
    EXPECT_EQ(logCount("CATALOG manifest served from cache"), 0);
}

TEST_F(CatalogManifestTest, AnUnreadableFileFailsTheCallAndKeepsTheCache) {
    put(base / "Packages" / "a.xml", "a");
    const auto first = catalog().manifest();
    const auto locked = base / "Packages" / "locked.xml";
    put(locked, "x");
    ::chmod(locked.c_str(), 0);
    // Otherwise the first manifest would be served again and the locked file never opened.
    catalog().invalidateCache();
    {
        // Root reads past permissions; the scan runs on this thread, which may not.
        const testing::PermissionsBindThisThread bound;
        ASSERT_TRUE(bound.ok());
        // Opens the file directly first, to prove that the permissions hold on this thread; if
        // they did not, the scan below would have no reason to fail.
        const int probe = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
        if (probe >= 0) ::close(probe);
        ASSERT_LT(probe, 0) << "the locked file is still readable";
        try {
            catalog().manifest();
            ADD_FAILURE() << "expected the scan to fail";
        } catch (const std::system_error& error) {
            // The message has to name the file, so that whoever reads the error knows which one
            // stopped the scan.
            EXPECT_NE(std::string(error.what()).find("locked.xml"), std::string::npos) << error.what();
        }
    }
    ::chmod(locked.c_str(), 0644);
    // Both a.xml and the readable again locked.xml are there, so the failed scan left no partial
    // list behind to be served.
    EXPECT_EQ(catalog().manifest().packages.size(), 2u);
}

TEST_F(CatalogManifestTest, HashesFilesLargerThanOneChunk) {
    // Two full chunks and 17 bytes, so reading chunk by chunk has to join several parts and end on
    // a short one.
    std::string bytes(CatalogService::kHashChunkBytes * 2 + 17, '\0');
    // Neighbouring bytes differ: the values run 0, 31, 62 up to 248, then go on at 28, which is
    // 279 - 251.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    put(base / "Outputs" / "big.bin", bytes);
    // The hash read from disk must equal the one taken over the whole string at once.
    EXPECT_EQ(CatalogService::fileSHA256(base / "Outputs" / "big.bin", "big.bin"), sha256Hex(bytes));
    EXPECT_THROW(CatalogService::fileSHA256(base / "Outputs" / "none.bin", "none.bin"), std::system_error);
}

}  // namespace
}  // namespace mevo::testing
