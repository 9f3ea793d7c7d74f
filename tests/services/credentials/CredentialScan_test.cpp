/*
 * Runs scans over real files in the temporary home and checks which become credential sets, which
 * are passed over and what is stored. A scan walks the folders, skips files whose time matches
 * their import stamp, merges the parsed sets ahead of those entered by hand, prunes schedules
 * without a set and stores the outcome. scanNow returns the number of files parsed, which is how
 * the tests tell an unchanged file from one read again. Several tests run two scans in a row,
 * where the stamps left by the first decide the second.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CredentialManagerFixture.h"
#include "services/credentials/CredentialScan.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

class CredentialScanning : public testing::CredentialManagerFixture {
protected:
    // Names come back in list order, which the tests compare too, with scanned sets ahead of
    // preserved ones.
    std::vector<std::string> setNames() {
        return onLoop([&] {
            std::vector<std::string> names;
            for (const auto& set : manager->currentSets()) names.push_back(set.name);
            return names;
        });
    }
    // Shifts the file's own time instead of rewriting it, so the change shows however coarse the
    // file system's clock is.
    void touchLater(const fs::path& file) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    }
};

TEST_F(CredentialScanning, AnImportStampsTheFileTimeAndAnUnchangedFileIsNotParsedAgain) {
    // The prefix matches whatever its case, and everything after the first underscore is the name,
    // so this file gives "Main_Hall". It also sits one folder down, which the scan must reach.
    const auto file = writeFile(home.path() / "Corvanta" / "Kiosk" / "Credentials_Main_Hall.xml",
                                credentialsText("acct", "ABCD-1234"));
    EXPECT_EQ(scanNow(false), 1);
    EXPECT_EQ(logCount("CREDENTIALS imported set: Main_Hall"), 1);
    EXPECT_EQ(logCount("CREDENTIALS updated: 1 scanned + 0 preserved = 1 set(s)"), 1);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The comparison below is exact, so this must match the manager's arithmetic step for step. A
    // double near 1.7 billion seconds resolves about 0.24 microseconds, so the nanoseconds are
    // rounded, and another way of adding them could round differently.
    const double mtime = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
    EXPECT_EQ(onLoop([&] { return manager->importTimestamps().at("Main_Hall"); }), mtime);

    // The stamp equals the file's time: nothing is read, even by a manager made afresh.
    reopenSettings();
    dropOnLoop(manager);
    manager = makeManager();
    clearRecords();
    EXPECT_EQ(scanNow(false), 0);
    EXPECT_EQ(setNames(), std::vector<std::string>{"Main_Hall"});
    EXPECT_EQ(logCount("CREDENTIALS updated"), 0) << "an unchanged list is not stored again";

    touchLater(file);
    EXPECT_EQ(scanNow(false), 1);
    EXPECT_EQ(auditEvents().back().first, "credentialSetUpdated");
}

// The stamps, the sets and the schedules of a whole scan go to the settings file in one
// write, made off the main loop.
TEST_F(CredentialScanning, AHundredFilesInOneScanAreOneSettingsWrite) {
    // No file provides a set called "Gone", so the scan has a schedule to prune and that change
    // must share the single write.
    onLoop([&] { manager->addSchedule(CredentialSchedule::create("Gone", 1, 1, 3, 31, 1, true)); });
    for (int i = 0; i < 100; ++i) {
        writeFile(home.path() / "Documents" / ("credentials_Set" + std::to_string(i) + ".xml"),
                  credentialsText("acct" + std::to_string(i), "ABCD-1234"));
    }
    // onLoop has already waited for the schedule's own write, so the revision read here counts
    // nothing but the scan from now on.
    const auto before = settings->store().revision();
    EXPECT_EQ(scanNow(false), 100);
    EXPECT_EQ(settings->store().revision(), before + 1);
    EXPECT_EQ(logCount("CREDENTIALS pruned 1 orphaned schedule(s)"), 1);

    reopenSettings();
    dropOnLoop(manager);
    manager = makeManager();
    onLoop([&] {
        EXPECT_EQ(manager->currentSets().size(), 100u);
        EXPECT_EQ(manager->importTimestamps().size(), 100u);
        EXPECT_TRUE(manager->schedules().empty());
    });
}

TEST_F(CredentialScanning, ADeletedSetReturnsOnlyThroughAForcedScan) {
    writeFile(home.path() / "Documents" / "credentials_Main.xml", credentialsText("a", "ABCD-1234"));
    ASSERT_EQ(scanNow(false), 1);
    onLoop([&] { manager->deleteSet("Main"); });
    clearRecords();
    // The stamp of the deleted set still equals the file's time, so nothing is parsed. A forced
    // scan disregards stamps, and the set then counts as added, not updated.
    EXPECT_EQ(scanNow(false), 0);
    EXPECT_TRUE(setNames().empty());
    EXPECT_EQ(scanNow(true), 1);
    EXPECT_EQ(setNames(), std::vector<std::string>{"Main"});
    EXPECT_EQ(auditEvents().back().first, "credentialSetAdded");
}

TEST_F(CredentialScanning, TheDesktopWinsOverDocumentsAndTheDuplicateIsLogged) {
    writeFile(home.path() / "Desktop" / "credentials_Main.xml", credentialsText("desk", "ABCD-1234"));
    // The extension is not part of the name, so this .txt file and the .xml on the Desktop both
    // stand for "Main". The Desktop is scanned first and the later file is skipped.
    const auto second = writeFile(home.path() / "Documents" / "credentials_Main.txt", credentialsText("docs", "ABCD-1234"));
    writeFile(home.path() / "Documents" / "Credentials" / "credentials_Other.xml", credentialsText("o", "ABCD-1234"));
    // Three files exist but the duplicate is not counted, leaving "Main" from the Desktop and
    // "Other" from the Credentials folder inside Documents.
    EXPECT_EQ(scanNow(false), 2);
    EXPECT_EQ(logCount("CREDENTIALS scan: skipped duplicate set 'Main' at " + second.string()), 1);
    EXPECT_EQ(onLoop([&] { return manager->currentSets().at(0).rk7Account; }), "desk");
}

TEST_F(CredentialScanning, HandEnteredSetsAreKeptBehindScannedOnes) {
    onLoop([&] {
        CredentialSet typed;
        // A set with nothing but a name is enough to be preserved. No file stands behind it, and
        // the scan must not take that for a deletion.
        typed.name = "Typed";
        manager->saveSet(typed);
    });
    writeFile(home.path() / "Documents" / "credentials_Filed.xml", credentialsText("f", "ABCD-1234"));
    EXPECT_EQ(scanNow(false), 1);
    EXPECT_EQ(setNames(), (std::vector<std::string>{"Filed", "Typed"}));
    EXPECT_EQ(logCount("CREDENTIALS updated: 1 scanned + 1 preserved = 2 set(s)"), 1);
}

TEST_F(CredentialScanning, WithoutSetsEverySchedulePruned) {
    onLoop([&] {
        manager->addSchedule(CredentialSchedule::create("A", 1, 1, 2, 1, 0, true));
        manager->addSchedule(CredentialSchedule::create("B", 1, 1, 2, 1, 0, true));
    });
    // Pruning has to happen even when no file was parsed, since with no sets at all each schedule
    // is an orphan.
    EXPECT_EQ(scanNow(false), 0);
    EXPECT_EQ(logCount("CREDENTIALS pruned 2 orphaned schedule(s)"), 1);
    EXPECT_TRUE(onLoop([&] { return manager->schedules().empty(); }));
}

TEST_F(CredentialScanning, TheTimerWaitsThirtySecondsWithoutSetsThenAnHour) {
    onLoop([&] { manager->start(); });
    // The interval is polled because start may return before the timer has been armed.
    EXPECT_TRUE(waitOnLoop([&] { return manager->armedInterval().has_value(); }));
    EXPECT_EQ(onLoop([&] { return *manager->armedInterval(); }), std::chrono::seconds(30));
    EXPECT_EQ(logCount("Credential scanner started"), 1);

    writeFile(home.path() / "Documents" / "credentials_Main.xml", credentialsText("a", "ABCD-1234"));
    // Calls the timer's work directly, which saves waiting out the thirty seconds. The scan now
    // finds a set, and the next interval becomes an hour.
    onLoop([&] { manager->rescanTick(); });
    EXPECT_TRUE(waitOnLoop([&] { return manager->armedInterval() == std::chrono::seconds(3600); }));

    // Starting while already running is allowed: it logs again, and the scanner stays running with
    // a timer armed.
    onLoop([&] { manager->start(); });
    EXPECT_TRUE(waitOnLoop([&] { return manager->armedInterval().has_value(); }));
    EXPECT_TRUE(onLoop([&] { return manager->isRunning(); }));
    EXPECT_EQ(logCount("Credential scanner started"), 2);
    onLoop([&] { manager->stop(); });
    EXPECT_FALSE(onLoop([&] { return manager->isRunning() || manager->armedInterval().has_value(); }));
}

TEST_F(CredentialScanning, ADirectorySymlinkLoopEndsAndHiddenOrMisnamedEntriesAreNotListed) {
    const fs::path root = home.path() / "Corvanta";
    writeFile(root / "a" / "b" / "credentials_Deep.txt", credentialsText("d", "ABCD-1234"));
    // The link leads back to the root, so a walk that followed it would meet a/b/loop/a/b/loop
    // without end and list the same file again and again.
    fs::create_directory_symlink(root, root / "a" / "b" / "loop");
    writeFile(root / ".hidden" / "credentials_Hidden.txt", credentialsText("h", "ABCD-1234"));
    // A folder whose name fits the pattern must not be listed as a file.
    fs::create_directories(root / "credentials_Folder.xml");
    writeFile(root / "notes.xml", credentialsText("n", "ABCD-1234"));
    const auto listed = listCredentialFiles(root, true);
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, std::vector<fs::path>{root / "a" / "b" / "credentials_Deep.txt"});
    // A folder that cannot be listed gives an empty optional, which differs from a list with no
    // entries.
    EXPECT_FALSE(listCredentialFiles(root / "missing", true));
    EXPECT_EQ(scanNow(true), 1);
}

TEST_F(CredentialScanning, FilesOthersCouldHaveWrittenAreIgnored) {
    const fs::path documents = home.path() / "Documents";
    const auto open = writeFile(documents / "credentials_Open.xml", credentialsText("o", "ABCD-1234"));
    // Mode 0666 lets any user write the file, which is enough to have it ignored although its
    // content is well formed.
    fs::permissions(open, fs::perms(0666));
    const auto target = writeFile(home.path() / "elsewhere" / "real.xml", credentialsText("l", "ABCD-1234"));
    // The target has ordinary permissions and lies outside the scanned folders, so it is the link
    // itself that gets the entry refused.
    fs::create_symlink(target, documents / "credentials_Linked.xml");
    // The padding alone is as long as the limit, so together with the text the file exceeds it by
    // the length of that text.
    writeFile(documents / "credentials_Big.xml",
              credentialsText("b", "ABCD-1234") + std::string(kMaxCredentialsFileBytes, ' '));
    writeFile(documents / "credentials_Fine.xml", credentialsText("f", "ABCD-1234"));

    EXPECT_EQ(scanNow(true), 1);
    EXPECT_EQ(setNames(), std::vector<std::string>{"Fine"});
    EXPECT_EQ(logCount("CREDENTIALS scan: ignored " + open.string() + " (unsafe owner or permissions)"), 1);
    EXPECT_EQ(logCount("CREDENTIALS scan: ignored " + (documents / "credentials_Linked.xml").string() +
                       " (unsafe owner or permissions)"),
              1);
}

TEST_F(CredentialScanning, AProviderWithoutDesktopIsLoggedAndItsFolderReleased) {
    std::vector<fs::path> released;
    onLoop([&] {
        // An empty optional means that access was not granted. The scan must log this once and
        // carry on to its end, or scanNow would time out.
        manager->desktopURLProvider = [] { return std::optional<fs::path>(); };
    });
    scanNow(false);
    EXPECT_EQ(logCount("CREDENTIALS scan: no Desktop access (provider returned nil)"), 1);

    const fs::path granted = home.path() / "Granted";
    writeFile(granted / "credentials_Granted.xml", credentialsText("g", "ABCD-1234"));
    onLoop([&] {
        manager->desktopURLProvider = [granted] { return std::optional<fs::path>(granted); };
        // The cleanup must receive the same folder the provider handed out, once for the one scan,
        // so that access to it is given back.
        manager->desktopURLCleanup = [&released](const fs::path& folder) { released.push_back(folder); };
    });
    EXPECT_EQ(scanNow(false), 1);
    EXPECT_EQ(released, std::vector<fs::path>{granted});
}

}  // namespace
}  // namespace mevo
