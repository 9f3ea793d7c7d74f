/*
 * Builds folders holding leftovers next to files that must survive, runs the launch clean-up once
 * and checks what is gone and what was logged. Whether a path goes depends on three things
 * together: the folder it is in, the exact form of its name, and an age that shows no write can
 * still be using it. The tables therefore pair each removable path with near misses that differ in
 * one of these. Comparing the total number of removal lines with the expected one catches removals
 * the tables do not list.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>

#include "services/housekeeping/LaunchCleanup.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LaunchCleanupTest : public ::testing::Test {
protected:
    // The date is set last because writing a file, or adding an entry to a folder, renews its
    // time. For the same reason the contents of a folder must be made before the folder itself is
    // given its age.
    fs::path make(const fs::path& relative, std::chrono::seconds age, bool folder = false) {
        const fs::path path = root / relative;
        if (folder) {
            fs::create_directories(path);
        } else {
            fs::create_directories(path.parent_path());
            // The unnamed stream is closed at the end of this statement, so no later write can
            // disturb the date set below.
            std::ofstream(path) << "x";
        }
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
        return path;
    }

    // The folders left empty here are filled in by name in the tests that need them. An empty one
    // must simply be passed over.
    LeftoverFolders folders() const {
        return {{root / "config", root / "data", root / "logs", root / "base" / ".cache"},
                root / "images",
                root / "base" / "Jobs" / "Pending",
                {},
                {},
                {}};
    }

    // A path made `age` ago, and whether the clean-up must take it.
    struct Leftover {
        const char* path;
        std::chrono::seconds age;
        bool folder;
        bool removed;
    };

    // Each listed path is gone exactly when it should be, with its own log line; answers how
    // many were to go.
    int expectRemovedAsListed(std::span<const Leftover> cases, const testing::LogCapture& log) const {
        int removed = 0;
        for (const auto& c : cases) {
            // Existing and removed must be opposites, so this one check covers both a leftover
            // that stayed and a file wrongly taken.
            EXPECT_NE(fs::exists(root / c.path), c.removed) << c.path;
            if (c.removed) {
                ++removed;
                // The opening bracket ends the path, so a longer path that begins the same way is
                // not counted for this one.
                EXPECT_EQ(log.count("CLEANUP removed " + (root / c.path).string() + " ("), 1) << c.path;
            }
        }
        return removed;
    }

    testing::TempHome home;
    fs::path root = home.path();
};

TEST_F(LaunchCleanupTest, RemovesOnlyWhatInterruptedWritesLeft) {
    struct Case {
        const char* path;
        std::chrono::seconds age;
        bool removed;
    };
    // The temporary form is a dot, the final name, another dot and six characters, as in
    // .settings.json.a1B2c3. At 2 minutes it goes, at 10 seconds it stays. The place matters as
    // well: in a dated image folder only the ._zema_tmp_ form is taken, while in .kioskedits the
    // six-character form is.
    const Case files[] = {
        {"config/.settings.json.a1B2c3", 2min, true},
        {"config/.settings.json.Q9w8E7", 10s, false},  // may be a save in progress
        {"config/.hidden-notes", 2min, false},
        {"data/sub/.kiosk.db.AbCdEf", 2min, true},
        {"logs/.state.json.x1y2z3", 2min, true},
        {"base/.cache/thumbnails/.id_t.jpg.Zz9Yy8", 2min, true},
        {"base/.cache/thumbnails/id_t.jpg", 2min, false},
        {"images/06-01-2025/._zema_tmp_A_1.jpg", 2min, true},
        {"images/06-01-2025/._zema_tmp_B_1.jpg", 10s, false},
        {"images/06-01-2025/.A_1.jpg.abcdef", 2min, false},  // another program's dot-file
        {"images/06-01-2025/.transfer.part", 2min, false},
        {"images/06-01-2025/A_1.jpg", 2min, false},
        {"images/.kioskedits/.frame.jpg.Ab12Cd", 2min, true},
        {"images/.kioskedits/frame.jpg", 2min, false},
        {"base/Jobs/Pending/2024-06-01_14-03-27.512.zemajob/job.xml", 1h, false},
    };
    for (const auto& file : files) make(file.path, file.age);
    make("base/Jobs/Pending/2024-06-01_14-03-28.000.zemajob/Images/a.jpg", 1h);  // goes with its folder
    struct Folder {
        const char* path;
        std::chrono::seconds age;
        bool removed;
    };
    // Age is not enough for a job folder: one with job.xml stays even after an hour. Without it,
    // 11 minutes is old enough and 5 is not, a longer grace than for single files because building
    // a job takes several writes. The name must be a full date and time followed by exactly
    // .zemajob.
    const Folder jobFolders[] = {
        {"base/Jobs/Pending/2024-06-01_14-03-27.512.zemajob", 1h, false},   // has job.xml
        {"base/Jobs/Pending/2024-06-01_14-03-28.000.zemajob", 11min, true},  // never finished
        {"base/Jobs/Pending/2024-06-01_14-03-29.000.zemajob", 5min, false},  // may be in progress
        {"base/Jobs/Pending/notes.zemajob", 1h, false},
        {"base/Jobs/Pending/2024-06-01_14-03-30.000.zemajob.old", 1h, false},
    };
    // Comes after the files inside have been made, since those would otherwise renew the dates of
    // their folders.
    for (const auto& folder : jobFolders) make(folder.path, folder.age, true);
    // A link named like a job folder leads elsewhere: neither it nor its target is touched.
    const fs::path elsewhere = make("elsewhere", 1h, true);
    fs::create_directory_symlink(elsewhere, root / "base/Jobs/Pending/2024-06-01_14-03-31.000.zemajob");

    testing::LogCapture log;
    removeLeftovers(folders(), std::chrono::system_clock::now());

    int removed = 0;
    for (const auto& file : files) {
        EXPECT_NE(fs::exists(root / file.path), file.removed) << file.path;
        if (file.removed) {
            ++removed;
            EXPECT_EQ(log.count("CLEANUP removed " + (root / file.path).string() + " ("), 1) << file.path;
        }
    }
    for (const auto& folder : jobFolders) {
        EXPECT_NE(fs::exists(root / folder.path), folder.removed) << folder.path;
        if (folder.removed) {
            ++removed;
            EXPECT_EQ(log.count("CLEANUP removed " + (root / folder.path).string() +
                                " (a job folder without job.xml, never finished)"),
                      1);
        }
    }
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_TRUE(fs::is_symlink(root / "base/Jobs/Pending/2024-06-01_14-03-31.000.zemajob"));
    // Six files and one job folder make 7 lines. The image inside that folder goes with it and
    // gets no line of its own.
    EXPECT_EQ(log.count("CLEANUP removed"), removed) << log.text();
}

TEST_F(LaunchCleanupTest, RemoteOrderStagingAndDownloadsCutShortAreRemoved) {
    // Staging folders follow the longer wait, so 11 minutes is enough and 5 is not, while a
    // download is a single file and goes at 2 minutes. Downloads are looked for directly inside a
    // dated image folder, neither above it nor deeper.
    const Leftover cases[] = {
        {"base/Jobs/Pending/.zema-staging-ORD_1-0A1B", 11min, true, true},
        {"base/Jobs/Pending/.zema-staging-ORD_2-0A1B", 5min, true, false},  // an order being built
        {"remote/.zema-staging-ORD_3-0A1B", 11min, true, true},
        {"remote/2024-06-01_14-03-28.000.zemajob", 11min, true, false},  // not a folder the job writer owns
        {"remote/.zema-staging-file", 11min, false, false},              // only folders are staging
        {"images/06-01-2025/.zema-remote-0A1B.download", 2min, false, true},
        {"images/06-01-2025/.zema-remote-0A1C.download", 10s, false, false},  // a download in progress
        {"images/06-01-2025/.zema-remote-0A1D.part", 2min, false, false},
        {"images/06-01-2025/deeper/.zema-remote-0A1E.download", 2min, false, false},
        {"images/.zema-remote-0A1F.download", 2min, false, false},  // downloads go to dated folders only
    };
    // A finished job.xml further down does not save a staging folder: what counts is that it still
    // has its staging name.
    make("base/Jobs/Pending/.zema-staging-ORD_1-0A1B/2024-06-01_14-03-28.000.zemajob/job.xml", 11min);
    for (const auto& c : cases) make(c.path, c.age, c.folder);
    auto where = folders();
    where.fulfillment = root / "remote";

    testing::LogCapture log;
    removeLeftovers(where, std::chrono::system_clock::now());
    expectRemovedAsListed(cases, log);
    // The two old staging folders and the old download.
    EXPECT_EQ(log.count("CLEANUP removed"), 3) << log.text();
}

TEST_F(LaunchCleanupTest, ThemesAndTheMediaLibraryLoseOnlyTheProgramsOwnTemps) {
    // Copies are recognized by .copy- followed by two numbers, as in .logo_1.png.copy-412-0, so
    // .notes.copy- stays. Import folders need the longer wait, and their form depends on the
    // place: without a leading dot in the temp folder, with one beside the themes, where the
    // undotted name is left alone.
    const Leftover cases[] = {
        {"Kiosk/Themes/Autumn/.theme.json.a1B2c3", 2min, false, true},
        {"Kiosk/Themes/Autumn/.logo_1.png.copy-412-0", 2min, false, true},
        {"Kiosk/Themes/Autumn/sub/.leaf.png.copy-412-7", 2min, false, true},
        {"Kiosk/Themes/.Autumn.copy-412-3", 2min, true, true},  // a theme folder copied in, cut short
        {"Kiosk/Themes/Autumn/.logo_2.png.copy-412-1", 10s, false, false},  // a copy in progress
        {"Kiosk/Themes/Autumn/.hidden", 2min, false, false},              // staff's own hidden file
        {"Kiosk/Themes/Autumn/.notes.copy-", 2min, false, false},
        {"Kiosk/Themes/Autumn/theme.json", 2min, false, false},
        {"Kiosk/Media Library/.MediaLibraryIndex.json.Zz9Yy8", 2min, false, true},
        {"Kiosk/Media Library/.lib_home_background_1.png.copy-9-2", 2min, false, true},
        {"Kiosk/Media Library/lib_home_background_1.png", 2min, false, false},
        {"Kiosk/Themes.zip/.x.zip-77", 2min, false, false},  // not a folder the clean-up was given
        {"tmp/ThemeImport-0A1B2C3D-0000-4000-8000-000000000001", 11min, true, true},
        {"tmp/ThemeImport-0A1B2C3D-0000-4000-8000-000000000002", 5min, true, false},  // an import running
        {"tmp/ThemeImport-file", 11min, false, false},
        {"tmp/ThemeBundle-0A1B2C3D-0000-4000-8000-000000000003", 11min, true, false},
        {"Kiosk/.ThemeImport-0A1B2C3D-0000-4000-8000-000000000004", 11min, true, true},
        {"Kiosk/.ThemeImport-0A1B2C3D-0000-4000-8000-000000000005", 5min, true, false},  // an import running
        {"Kiosk/ThemeImport-0A1B2C3D-0000-4000-8000-000000000006", 11min, true, false},  // staff's own folder
    };
    // Both contents are made before the loop dates the folders around them. They also show that a
    // folder goes with everything in it.
    make("Kiosk/Themes/.Autumn.copy-412-3/theme.json", 2min);
    make("tmp/ThemeImport-0A1B2C3D-0000-4000-8000-000000000001/Autumn/theme.json", 11min);
    for (const auto& c : cases) make(c.path, c.age, c.folder);
    auto where = folders();
    where.sharedFolders = {root / "Kiosk" / "Themes", root / "Kiosk" / "Media Library"};
    where.temp = root / "tmp";
    where.themeRoot = root / "Kiosk";

    testing::LogCapture log;
    removeLeftovers(where, std::chrono::system_clock::now());
    const auto removed = expectRemovedAsListed(cases, log);
    // Eight entries are marked for removal. The total must match, so a nested file logged
    // separately or an unlisted path taken would fail here.
    EXPECT_EQ(log.count("CLEANUP removed"), removed) << log.text();
}

TEST_F(LaunchCleanupTest, MissingFoldersAreNoError) {
    testing::LogCapture log;
    // In a new home none of these folders has been made, as on a first launch. That must neither
    // throw nor leave a line in the log.
    EXPECT_NO_THROW(removeLeftovers(folders(), std::chrono::system_clock::now()));
    EXPECT_EQ(log.count("CLEANUP"), 0);
}

}  // namespace
}  // namespace mevo
