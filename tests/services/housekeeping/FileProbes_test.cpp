/*
 * Probes real files and folders in a temporary home and checks the accessible flag, the item count
 * and the detail text shown to the user. FileProber handles one path at a time through
 * probeFile(), and probeFiles() applies that to the five paths derived from a DiagnosticsRoots.
 * Failures are worded by failureText(), which is also tested on its own. An opener passed to the
 * prober stands in for the system call where a refusal is needed. The last test covers the step
 * before probing, in which granted folders replace the standard roots.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/SettingsStore.h"
#include "services/housekeeping/FileProbes.h"
#include "state/BookmarkService.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

const std::string kNotFound = "not found (or access denied \u2014 grant the folder to be sure)";
const std::string kDenied = "permission denied \u2014 grant folder access";

// Creates missing parent folders too. The temporary stream closes at the end of its statement, so
// the full size is on disk before a probe looks.
void writeFile(const fs::path& file, std::size_t bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
}

TEST(FileProbesTest, FoldersCountTheirVisibleEntries) {
    testing::TempHome home;
    const auto empty = home.path() / "empty";
    const auto one = home.path() / "one";
    const auto dotsOnly = home.path() / "dots";
    const auto many = home.path() / "many";
    fs::create_directories(empty);
    writeFile(one / "job-1", 3);
    writeFile(dotsOnly / ".DS_Store", 1);
    fs::create_directories(dotsOnly / ".hidden");
    writeFile(many / "a", 1);
    fs::create_directories(many / "b" / "deeper");  // one level only
    writeFile(many / "b" / "deeper" / "c", 1);
    writeFile(many / ".skip", 1);

    struct Case {
        fs::path path;
        std::int64_t count;
        std::string detail;
    };
    // Names starting with a dot don't count, whether file or folder. In "many" that leaves a and
    // b: .skip is hidden, and deeper and c lie below b.
    const Case cases[] = {
        {empty, 0, "readable \u2014 0 items"},
        {one, 1, "readable \u2014 1 item"},
        {dotsOnly, 0, "readable \u2014 0 items"},
        {many, 2, "readable \u2014 2 items"},
    };
    const FileProber prober;
    for (const auto& c : cases) {
        const auto probe = prober.probeFile("Backlog", c.path, true);
        EXPECT_EQ(probe.label, "Backlog");
        EXPECT_EQ(probe.path, c.path.string());
        EXPECT_TRUE(probe.isDirectory);
        EXPECT_TRUE(probe.accessible) << c.path;
        // Comparing the optional with a number also fails when it is empty, so a readable empty
        // folder must report 0 and not a missing count.
        EXPECT_EQ(probe.itemCount, c.count) << c.path;
        EXPECT_EQ(probe.detail, c.detail) << c.path;
    }
}

TEST(FileProbesTest, FilesTellTheirSize) {
    testing::TempHome home;
    struct Case {
        std::size_t bytes;
        std::string detail;
    };
    // Sizes are worded as byteCountText does it, hence 1500 bytes rounding up to 2 KB.
    const Case cases[] = {
        {0, "readable \u2014 0 bytes"},
        {1, "readable \u2014 1 byte"},
        {1500, "readable \u2014 2 KB"},
        {2500000, "readable \u2014 2.5 MB"},
    };
    const FileProber prober;
    for (const auto& c : cases) {
        const auto file = home.path() / ("log-" + std::to_string(c.bytes));
        writeFile(file, c.bytes);
        const auto probe = prober.probeFile("Rendex log", file, false);
        EXPECT_TRUE(probe.accessible) << c.bytes;
        EXPECT_FALSE(probe.isDirectory);
        EXPECT_EQ(probe.detail, c.detail);
        // A count belongs to folders; for a file it stays empty.
        EXPECT_FALSE(probe.itemCount);
    }
}

TEST(FileProbesTest, WhatCannotBeReadSaysWhy) {
    testing::TempHome home;
    writeFile(home.path() / "a-file", 10);
    fs::create_directories(home.path() / "a-folder");
    struct Case {
        const char* name;
        fs::path path;
        bool isDirectory;
        std::string detail;
    };
    // Going through a file as if it were a folder fails with "not a directory", which is worded
    // like a missing path. Opening a folder as a file has no wording of its own and shows the
    // system's message.
    const Case cases[] = {
        {"missing folder", home.path() / "nowhere", true, kNotFound},
        {"missing file", home.path() / "nowhere.log", false, kNotFound},
        {"folder below a file", home.path() / "a-file" / "below", true, kNotFound},
        {"a file where a folder belongs", home.path() / "a-file", true, kNotFound},
        {"a folder where a file belongs", home.path() / "a-folder", false, std::make_error_code(std::errc::is_a_directory).message()},
    };
    const FileProber prober;
    for (const auto& c : cases) {
        const auto probe = prober.probeFile("Probe", c.path, c.isDirectory);
        EXPECT_FALSE(probe.accessible) << c.name;
        EXPECT_EQ(probe.detail, c.detail) << c.name;
        EXPECT_FALSE(probe.itemCount) << c.name;
    }
}

TEST(FileProbesTest, ARefusedOpenAsksForAGrant) {
    testing::TempHome home;
    fs::create_directories(home.path() / "share");
    writeFile(home.path() / "share.log", 5);
    // Root may read anything, so the refusal comes from the system call itself.
    const FileProber prober([](const char*, int) {
        // Keeps the contract of open(): return -1 and leave the cause in errno, from which the
        // prober takes its text.
        errno = EACCES;
        return -1;
    });
    // Both paths exist, so the refusal can't be mistaken for a missing file, and folders and files
    // have to go through the same opener.
    for (const bool isDirectory : {true, false}) {
        const auto probe = prober.probeFile("Probe", home.path() / (isDirectory ? "share" : "share.log"), isDirectory);
        EXPECT_FALSE(probe.accessible);
        EXPECT_EQ(probe.detail, kDenied);
    }
}

TEST(FileProbesTest, FailureTextNamesTheCause) {
    struct Case {
        std::errc error;
        std::string text;
    };
    // Two causes share each of the fixed texts. Any other error falls back to the message of its
    // error code, as the last two rows show.
    const Case cases[] = {
        {std::errc::no_such_file_or_directory, kNotFound},
        {std::errc::not_a_directory, kNotFound},
        {std::errc::permission_denied, kDenied},
        {std::errc::operation_not_permitted, kDenied},
        {std::errc::io_error, std::make_error_code(std::errc::io_error).message()},
        {std::errc::host_unreachable, std::make_error_code(std::errc::host_unreachable).message()},
    };
    for (const auto& c : cases) EXPECT_EQ(failureText(std::make_error_code(c.error)), c.text) << c.text;
}

TEST(FileProbesTest, TheFiveProbesFollowTheirRootsInReportOrder) {
    testing::TempHome home;
    const DiagnosticsRoots roots{home.path() / "logs", home.path() / "pending", home.path() / "share"};
    writeFile(roots.logsFolder / "ZEMA-Rendex.log", 2000);
    writeFile(roots.backlogFolder / "job", 1);
    // Just the queue still to print is made, so the printed one has to come out as not accessible.
    fs::create_directories(roots.shareFolder / "Zema-Spoolwick Folder" / "Jobs To Be Printed---NEW");

    const auto probes = FileProber().probeFiles(roots);

    ASSERT_EQ(probes.size(), 5u);
    // The order is part of the report: two logs, the backlog, then the two queues, both below the
    // share folder.
    const std::pair<std::string, fs::path> expected[] = {
        {"Rendex log", roots.logsFolder / "ZEMA-Rendex.log"},
        {"Spoolwick log", roots.logsFolder / "Zema-Spoolwick.log"},
        {"Rendex job backlog", roots.backlogFolder},
        {"Spoolwick queue \u2014 to print", roots.shareFolder / "Zema-Spoolwick Folder/Jobs To Be Printed---NEW"},
        {"Spoolwick queue \u2014 printed", roots.shareFolder / "Zema-Spoolwick Folder/Jobs Printed---NEW"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(probes[i].label, expected[i].first);
        EXPECT_EQ(probes[i].path, expected[i].second.string());
        // The first two entries are log files, and the three from index 2 on are folders.
        EXPECT_EQ(probes[i].isDirectory, i >= 2);
    }
    EXPECT_EQ(probes[0].detail, "readable \u2014 2 KB");
    EXPECT_EQ(probes[1].detail, kNotFound);
    EXPECT_EQ(probes[2].itemCount, 1);
    // The folder exists but is empty, which is a count of 0, unlike the missing folder after it.
    EXPECT_EQ(probes[3].itemCount, 0);
    EXPECT_FALSE(probes[4].accessible);
}

TEST(FileProbesTest, GrantedFoldersReplaceTheirRoots) {
    testing::TempHome home;
    const auto paths = home.paths();
    const auto standard = DiagnosticsRoots::standard(paths);
    EXPECT_EQ(standard.logsFolder, paths.stateHome / "Zema");
    EXPECT_EQ(standard.backlogFolder, paths.home / "Corvanta/ZEMA/Jobs/Pending");
    // A fixed absolute path, while the logs and the backlog follow the user's own folders.
    EXPECT_EQ(standard.shareFolder, "/opt/ZEMA OS X Share Folder");

    const auto store = SettingsStore::inMemory();
    BookmarkService bookmarks(store);
    // Without any saved bookmark the standard roots come back unchanged.
    auto roots = grantedDiagnosticsRoots(bookmarks, paths);
    EXPECT_EQ(roots.logsFolder, standard.logsFolder);
    EXPECT_EQ(roots.shareFolder, standard.shareFolder);

    fs::create_directories(home.path() / "granted-logs");
    fs::create_directories(home.path() / "granted-share");
    ASSERT_TRUE(bookmarks.saveBookmark(home.path() / "granted-logs", BookmarkService::kZemaLogsBookmark));
    ASSERT_TRUE(bookmarks.saveBookmark(home.path() / "granted-share", BookmarkService::kShareFolderBookmark));
    // The roots are a plain copy of the moment, so they must be fetched again before a new grant
    // shows.
    roots = grantedDiagnosticsRoots(bookmarks, paths);
    EXPECT_EQ(roots.logsFolder, home.path() / "granted-logs");
    EXPECT_EQ(roots.shareFolder, home.path() / "granted-share");
    EXPECT_EQ(roots.backlogFolder, standard.backlogFolder);  // no grant moves the backlog
}

}  // namespace
}  // namespace mevo
