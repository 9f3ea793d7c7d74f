/*
 * Checks how a theme folder becomes a zip bundle and how a bundle becomes a theme again, using a
 * real store in a temporary home. The fixture gives the store one theme with a hidden file, a
 * subfolder and a schedule entry; tests export that theme and import it into a second store, or
 * feed the first store archives built by hand. Refusals are judged twice: by the exact text or
 * prefix that errorOf returns, and by what is on disk afterwards. That second check relies on
 * TMPDIR pointing into the test's own home, so SetUp and TearDown must stay a pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "models/ThemeJson.h"
#include "models/WireRecord.h"
#include "services/themes/ThemeTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/ZipArchive.h"
#include "services/themes/ThemeStorage.h"
#include "support/CraftedZip.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

using testing::CraftedEntry;
using testing::writeCraftedZip;

std::string commandOutput(const std::string& command) {
    // pclose as the deleter reaps the child on every path out. When popen fails the pointer is
    // null, the deleter is not run and the loop below is skipped, so the caller gets an empty
    // string. The command's exit status is not reported, so a missing unzip shows up as failed
    // expectations on the text.
    std::unique_ptr<FILE, decltype(&::pclose)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

// Working folders an import left: in the store's root (where they are made) or the temp folder.
std::vector<std::string> importFolders(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& folder : {fs::temp_directory_path(), root}) {
        std::error_code error;
        // The error_code overloads turn a missing or unreadable folder into an early end of the
        // loop instead of an exception.
        for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
            const std::string name = entries->path().filename().string();
            // Matches anywhere in the name, so a prefix such as a leading dot does not hide a
            // leftover folder.
            if (name.find("ThemeImport-") != std::string::npos) found.push_back(name);
        }
    }
    return found;
}

// A minimal valid manifest for archives that are not made by exportBundle. Its schedule is empty,
// so importing it brings no entries along.
const std::string kManifest =
    R"({"schemaVersion":1,"themeName":"Autumn","displayName":"Autumn","contents":[],"sourceMevoVersion":"1",)"
    R"("exportedAt":"2026-01-01T00:00:00Z","schedule":[]})";

class ThemeBundleTest : public ::testing::Test, protected testing::ThemeStoreFixture {
protected:
    void SetUp() override {
        // Working folders land in this test's own temp folder, not beside other test processes'.
        fs::create_directories(home.path() / "tmp");
        // Copied into a string before setenv runs, because the pointer getenv returns may be
        // invalidated by it. An unset variable stays nullopt, which TearDown needs to tell "unset"
        // from "empty".
        if (const char* previous = std::getenv("TMPDIR")) savedTmpdir = previous;
        ::setenv("TMPDIR", (home.path() / "tmp").c_str(), 1);
        store->createTheme("Autumn", "Autumn Look", testing::plainTheme());
        writeText(store->themeFolder("Autumn") / ".hidden", "secret-ish");
        writeText(store->themeFolder("Autumn") / "sub" / "leaf.png", "leaf");
        ThemeScheduleEntry entry{"11111111-1111-4111-8111-111111111111", "Autumn", testing::localTime(2026, 9, 1), testing::localTime(2026, 11, 30), true};
        store->addScheduleEntry(entry);
        // Read back from the store rather than kept from the local entry, so later comparisons are
        // against what the store really holds.
        scheduled = store->scheduleEntries("Autumn").front();
        fs::create_directories(bundle().parent_path());
    }
    // The next test's temp home must not land in this one's folder, removed with it.
    void TearDown() override {
        if (savedTmpdir) {
            ::setenv("TMPDIR", savedTmpdir->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    std::optional<std::string> savedTmpdir;

    // A second installation in the same temp home.
    std::shared_ptr<ThemeService> otherStore() {
        // Shares the clock but has its own root, so names taken in the first store are still free
        // here.
        return std::make_shared<ThemeService>(home.path() / "Other", std::nullopt, nullptr, clock);
    }

    fs::path bundle() { return home.path() / "out" / "Autumn.zemakiosktheme"; }

    ThemeScheduleEntry scheduled;
};

TEST_F(ThemeBundleTest, ExportWritesTheFolderAndManifestUnderTheThemeName) {
    // The target already exists, so the export has to replace a file and not just create one.
    writeText(bundle(), "an older file");
    // What interrupted saves and copies left never travels.
    writeText(store->themeFolder("Autumn") / ".theme.json.a1B2c3", "half");
    writeText(store->themeFolder("Autumn") / "sub" / ".leaf.png.copy-12-3", "half");
    store->exportBundle("Autumn", bundle());

    // Reads the archive with the system's unzip, so a mistake shared by the project's own zip
    // writer and reader cannot hide. The single quotes keep the path one shell argument.
    const std::string listing = commandOutput("unzip -l '" + bundle().string() + "'");
    EXPECT_EQ(listing.find(".theme.json.a1B2c3"), std::string::npos) << listing;
    EXPECT_EQ(listing.find(".copy-"), std::string::npos) << listing;
    for (const char* name : {"Autumn/bundle.json", "Autumn/theme.json", "Autumn/.hidden", "Autumn/sub/leaf.png"}) {
        EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
    }
    const auto manifest = wire::parseBody(commandOutput("unzip -p '" + bundle().string() + "' Autumn/bundle.json"));
    EXPECT_EQ(manifest.at("schemaVersion"), 1);
    EXPECT_EQ(manifest.at("themeName"), "Autumn");
    EXPECT_EQ(manifest.at("displayName"), "Autumn Look");
    // Only top-level names are listed: "sub" appears, but not "sub/leaf.png", and neither do
    // bundle.json or the two leftovers. Sorting removes the dependence on directory order.
    auto contents = manifest.at("contents").get<std::vector<std::string>>();
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{".hidden", "sub", "theme.json"}));
    EXPECT_TRUE(std::regex_match(manifest.at("exportedAt").get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    ASSERT_EQ(manifest.at("schedule").size(), 1u);
    EXPECT_EQ(ThemeScheduleEntry::fromJson(manifest.at("schedule")[0]), scheduled);

    // The output folder must hold just the bundle, so a temporary file left beside it by the
    // export would fail here.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(bundle().parent_path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"Autumn.zemakiosktheme"});
    EXPECT_EQ(errorOf([&] { store->exportBundle("Winter", bundle()); }), "Theme 'Winter' not found.");
}

TEST_F(ThemeBundleTest, ImportTakesAFreeNameAndNewScheduleIds) {
    store->exportBundle("Autumn", bundle());
    auto other = otherStore();
    other->createTheme("Current", std::nullopt, testing::plainTheme());
    other->setActiveTheme("Current");

    // The same bundle goes in three times. The first import finds "Autumn" free, the second falls
    // back to the "-Imported" suffix, and the third has to add a number to that.
    const std::vector<std::string> expected = {"Autumn", "Autumn-Imported", "Autumn-Imported-2"};
    for (const auto& name : expected) EXPECT_EQ(other->importBundle(bundle()), name);

    const ThemeIndex index = other->currentIndex();
    // Importing must not switch what is showing: the theme made active before the imports is still
    // active after three of them.
    EXPECT_EQ(index.activeTheme, "Current");
    ASSERT_EQ(index.schedule.size(), 3u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(index.schedule[i].themeName, expected[i]);
        // The bundle carries the original id, and three imports of it would otherwise put the same
        // id in one index three times. Dates and the yearly flag are carried over unchanged.
        EXPECT_NE(index.schedule[i].id, scheduled.id);
        EXPECT_EQ(index.schedule[i].startDate, scheduled.startDate);
        EXPECT_TRUE(index.schedule[i].recurringYearly);
    }
    EXPECT_EQ(index.themes[1].displayName, "Autumn Look");
    EXPECT_EQ(readText(other->themeFolder("Autumn-Imported") / ".hidden"), "secret-ish");
    EXPECT_EQ(readText(other->themeFolder("Autumn") / "sub" / "leaf.png"), "leaf");
    // The manifest describes the bundle and is not part of the theme, so it is not installed with
    // it.
    EXPECT_FALSE(fs::exists(other->themeFolder("Autumn") / "bundle.json"));
    EXPECT_TRUE(importFolders(root).empty());
}

TEST_F(ThemeBundleTest, AnUnindexedFolderOfTheSameNameKeepsItsOtherFiles) {
    store->exportBundle("Autumn", bundle());
    auto other = otherStore();
    // Without this early read the store would index the folder on its first load, "Autumn" would
    // count as taken, and the import would choose another name.
    other->currentIndex();  // the folder below appears after the index was read
    writeText(other->themeFolder("Autumn") / "theme.json", "{}");
    writeText(other->themeFolder("Autumn") / "sub" / "old.png", "old");
    // Has no counterpart in the bundle, so it survives. The merge works on top-level items:
    // theme.json and "sub" are replaced, while "keep.png" is not touched.
    writeText(other->themeFolder("Autumn") / "keep.png", "keep");
    EXPECT_EQ(other->importBundle(bundle()), "Autumn");
    EXPECT_EQ(other->loadTheme("Autumn"), store->loadTheme("Autumn"));
    EXPECT_EQ(readText(other->themeFolder("Autumn") / "keep.png"), "keep");
    EXPECT_EQ(readText(other->themeFolder("Autumn") / "sub" / "leaf.png"), "leaf");
    EXPECT_FALSE(fs::exists(other->themeFolder("Autumn") / "sub" / "old.png"));  // the folder was swapped whole
}

TEST_F(ThemeBundleTest, CraftedArchivesAreRefusedWholeAndLeaveNothing) {
    const std::string themeText = testing::kioskThemeText();
    std::string schemaTwo = kManifest;
    // Finds the schemaVersion value, the first unquoted 1 in the text. The "1" of
    // sourceMevoVersion is in quotes and does not match ":1,".
    schemaTwo.replace(schemaTwo.find(":1,"), 3, ":2,");
    const CraftedEntry manifest{"Evil/bundle.json", AE_IFREG, kManifest, ""};
    const CraftedEntry record{"Evil/theme.json", AE_IFREG, themeText, ""};
    std::vector<CraftedEntry> many = {manifest, record};
    // With the manifest and the theme record this makes 10,003 entries, past the default limit of
    // 10,000. Directories keep the archive small, so the count is what trips.
    for (int i = 0; i < 10'001; ++i) many.push_back({"Evil/d" + std::to_string(i) + "/", AE_IFDIR, "", ""});
    // Each message is the text expected after "Failed to read theme data: ", compared as a prefix,
    // so a case can leave the detail open. "bad theme" leaves it empty and checks just the
    // category. The "size" case lowers the byte limit to 4096 so that a 5000-byte entry is enough
    // to pass it.
    const struct {
        std::string label;
        std::vector<CraftedEntry> entries;
        zip::ExtractLimits limits;
        std::string message;
    } cases[] = {
        {"parent", {manifest, record, {"../evil", AE_IFREG, "x", ""}}, {}, "Bundle import failed ("},
        {"absolute", {manifest, record, {"/abs", AE_IFREG, "x", ""}}, {}, "Bundle import failed ("},
        {"climbs", {manifest, record, {"a/../../x", AE_IFREG, "x", ""}}, {}, "Bundle import failed ("},
        {"control", {manifest, record, {"Evil/a\x01", AE_IFREG, "x", ""}}, {}, "Bundle import failed ("},
        {"not utf-8", {manifest, record, {"Evil/\xff\xfe", AE_IFREG, "x", ""}}, {}, "Bundle import failed ("},
        {"symlink", {manifest, record, {"Evil/link", AE_IFLNK, "", "/etc/passwd"}}, {}, "Bundle import failed ("},
        {"entries", many, {}, "Bundle import failed (more than 10000 entries)."},
        {"size", {manifest, record, {"Evil/big", AE_IFREG, std::string(5000, 'z'), ""}}, {10'000, 4096},
         "Bundle import failed (expands past 4096 bytes)."},
        {"loose", {{"bundle.json", AE_IFREG, kManifest, ""}, {"theme.json", AE_IFREG, themeText, ""}}, {},
         "Bundle is not a valid Zema theme \u2014 bundle.json missing."},
        {"schema", {{"Evil/bundle.json", AE_IFREG, schemaTwo, ""}, record}, {},
         "Bundle was authored by a newer Mevo (schema 2; this Mevo supports up to 1)."},
        {"no theme", {manifest}, {}, "Bundle is missing theme.json."},
        {"bad theme", {manifest, {"Evil/theme.json", AE_IFREG, "[1]", ""}}, {}, ""},
    };
    const ThemeIndex before = store->currentIndex();
    const fs::path archive = home.path() / "crafted.zip";
    for (const auto& testCase : cases) {
        writeCraftedZip(archive, testCase.entries);
        const std::string error = errorOf([&] { store->importBundle(archive, testCase.limits); });
        // rfind with position 0 can match at the very start only, which makes it a prefix test.
        EXPECT_EQ(error.rfind("Failed to read theme data: " + testCase.message, 0), 0u) << testCase.label << ": " << error;
        EXPECT_TRUE(importFolders(root).empty()) << testCase.label;
    }
    // A refused archive must not leave an index entry either, so the theme list is compared with
    // the one taken before the loop.
    EXPECT_EQ(store->currentIndex().themes, before.themes);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "evil"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "x"));
    EXPECT_FALSE(fs::exists(store->themeFolder("Evil")));
}

// Every byte of `archive` from the first central directory header on, for a test to rewrite.
std::size_t centralDirectoryAt(const std::string& bytes) {
    const std::string signature("PK\x01\x02", 4);
    return bytes.find(signature);
}

TEST_F(ThemeBundleTest, BombsAreRefusedBeforeAnythingIsWritten) {
    const std::string themeText = testing::kioskThemeText();
    const CraftedEntry manifest{"Evil/bundle.json", AE_IFREG, kManifest, ""};
    const CraftedEntry record{"Evil/theme.json", AE_IFREG, themeText, ""};
    // 8 MiB of zeros deflate to a few KiB: about 1,000:1.
    const CraftedEntry bomb{"Evil/zeros.png", AE_IFREG, std::string(8u << 20, '\0'), ""};
    const fs::path archive = home.path() / "bomb.zip";
    writeCraftedZip(archive, {manifest, record, bomb});
    // 8 MiB divided by 500 is 16,777 bytes. Staying below that proves a ratio well over the 100:1
    // bound, so the refusal below cannot come from a badly built sample.
    ASSERT_LT(fs::file_size(archive), (8u << 20) / 500) << "the crafted entry must be a bomb";

    // Every write of the import goes through here: the first one would be the working folder.
    const auto before = ThemeStorage::folderBytes(root);
    const std::string error = errorOf([&] { store->importBundle(archive); });
    EXPECT_EQ(error, "Failed to read theme data: Bundle import failed (entry 'Evil/zeros.png' expands more than 100:1).");
    EXPECT_TRUE(importFolders(root).empty());
    EXPECT_EQ(ThemeStorage::folderBytes(root), before);

    // The same artwork at a ratio under the bound comes in; small texts are never judged by ratio.
    zip::ExtractLimits generous;
    // 10,000:1 lies far above the roughly 1,000:1 of the zeros, so the very same archive now
    // passes and the ratio is shown to be the sole reason for the refusal.
    generous.maxRatio = 10'000;
    EXPECT_EQ(errorOf([&] { store->importBundle(archive, generous); }), "<no error>");

    // An entry whose directory understates it stops while streaming, at the declared size.
    writeCraftedZip(archive, {manifest, record, {"Evil/art.png", AE_IFREG, std::string(4096, 'a'), ""}});
    auto bytes = readFile(archive).value();
    const auto central = centralDirectoryAt(bytes);
    ASSERT_NE(central, std::string::npos);
    // Walks the central directory headers by signature. In each one the name length is a
    // little-endian pair at offset 28 and the name starts at offset 46, after the fixed part.
    for (auto at = bytes.find(std::string("PK\x01\x02", 4), central); at != std::string::npos;
         at = bytes.find(std::string("PK\x01\x02", 4), at + 4)) {
        const auto nameLength = static_cast<unsigned char>(bytes[at + 28]) | (static_cast<unsigned char>(bytes[at + 29]) << 8);
        if (bytes.compare(at + 46, nameLength, "Evil/art.png") != 0) continue;
        // The size is a four-byte little-endian field at offset 24, so 16 followed by three zeros
        // declares 16 bytes for an entry that really holds 4096.
        bytes[at + 24] = 16;  // declared uncompressed size: 16 bytes
        bytes[at + 25] = bytes[at + 26] = bytes[at + 27] = 0;
    }
    // A truthy result means the write failed. Without this check the import would run on the
    // unpatched archive.
    ASSERT_FALSE(writeFileAtomically(archive, bytes));
    const std::string understated = errorOf([&] { store->importBundle(archive); });
    EXPECT_EQ(understated.rfind("Failed to read theme data: Bundle import failed (", 0), 0u) << understated;
    EXPECT_TRUE(importFolders(root).empty());
}

TEST_F(ThemeBundleTest, ExtractionIsHeldToTheThemeVolumesFloor) {
    ASSERT_FALSE(zip::writeFolder(bundle(), store->themeFolder("Autumn"), "Autumn", {{"bundle.json", kManifest}},
                                  [](const std::string&) { return false; }));
    std::vector<fs::path> asked;
    // Stands in for the volume query and records the folder it is asked about. The vector is
    // declared first because the lambda holds a reference to it for as long as the storage is in
    // use.
    ThemeStorage full({}, [&](const fs::path& folder) -> std::optional<VolumeSpace> {
        asked.push_back(folder);
        return VolumeSpace{100ULL << 30, 1ULL << 30};  // 1 GiB left: at the floor already
    });
    ThemeService tight(root, std::nullopt, nullptr, clock, full);
    EXPECT_EQ(errorOf([&] { tight.importBundle(bundle()); }), "Failed to write theme data: Not enough free space");
    // Guards the front() call below, which is undefined on an empty vector.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().parent_path(), root) << "judged on the theme volume, not the temp folder";
    EXPECT_TRUE(importFolders(root).empty());
}

}  // namespace
}  // namespace mevo
