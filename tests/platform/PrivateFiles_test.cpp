/*
 * Checks, by reading modes back from disk, that private files and folders end up open to their
 * owner alone. Most tests set up a path with a chosen mode, run one function and read the result
 * through modeOf. The functions under test return something that is true on failure, so
 * EXPECT_FALSE around them means success.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "platform/PrivateFiles.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// lstat does not follow a symbolic link, so a link would report its own mode. The mask drops the
// file type and keeps the permission bits with set-uid, set-gid and sticky. If lstat fails, the
// zeroed struct gives mode 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The mode is set after the stream has closed, so a read-only mode such as 0444 does not get in
// the way of writing, and the umask cannot alter it.
void makeFile(const std::filesystem::path& path, mode_t mode) {
    std::ofstream(path) << "data";
    ::chmod(path.c_str(), mode);
}

TEST(PrivateFilesTest, MissingFoldersAreMadeOwnerOnlyAndOnlyTheLastExistingOneIsTightened) {
    testing::TempHome home;
    const auto shared = home.path() / "shared";
    std::filesystem::create_directories(shared);
    ::chmod(shared.c_str(), 0755);

    ASSERT_FALSE(createPrivateFolders(shared / "a" / "b"));
    EXPECT_EQ(modeOf(shared), 0755u);  // a folder that was there is not ours to change
    EXPECT_EQ(modeOf(shared / "a"), 0700u);
    EXPECT_EQ(modeOf(shared / "a" / "b"), 0700u);

    // Where createPrivateFolders left the existing folder alone, makePrivateFolder tightens the
    // one it is given: 0755 becomes 0700.
    ASSERT_FALSE(makePrivateFolder(shared));
    EXPECT_EQ(modeOf(shared), 0700u);
    ASSERT_FALSE(makePrivateFolder(shared));  // again: nothing to do, no error
    EXPECT_EQ(modeOf(shared), 0700u);
}

TEST(PrivateFilesTest, FilesAreCreatedOrTightenedKeepingTheOwnersBits) {
    struct Case {
        const char* name;
        bool exists;
        mode_t before;
        mode_t after;
    };
    // The mode after is the mode before with only the owner's read and write bits kept. So 0644
    // becomes 0600, but 0444 becomes 0400: a missing write bit is not added.
    const Case cases[] = {
        {"fresh", false, 0, 0600},
        {"readable by all", true, 0644, 0600},
        {"group writable", true, 0660, 0600},
        {"read-only for all", true, 0444, 0400},
        {"already private", true, 0600, 0600},
    };
    testing::TempHome home;
    for (const auto& c : cases) {
        const auto file = home.path() / c.name;
        if (c.exists) makeFile(file, c.before);
        EXPECT_FALSE(makePrivateFile(file)) << c.name;
        EXPECT_EQ(modeOf(file), c.after) << c.name;
        if (c.exists) {
            std::ifstream in(file);
            std::string text;
            in >> text;
            EXPECT_EQ(text, "data") << c.name << ": contents are kept";
        }
    }
}

TEST(PrivateFilesTest, LinksAndFoldersWhereAFileBelongsAreRefusedAndLeftAlone) {
    testing::TempHome home;
    const auto target = home.path() / "someone else's";
    makeFile(target, 0644);
    const auto link = home.path() / "link";
    std::filesystem::create_symlink(target, link);
    EXPECT_TRUE(makePrivateFile(link));
    EXPECT_TRUE(tightenIfPresent(link));
    // Had the link been followed, the target would now be 0600.
    EXPECT_EQ(modeOf(target), 0644u);

    const auto folder = home.path() / "a folder";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(makePrivateFile(folder));
    EXPECT_EQ(modeOf(folder), 0755u);
}

TEST(PrivateFilesTest, TighteningAMissingFileIsNoErrorAndCreatesNothing) {
    testing::TempHome home;
    // SQLite's write-ahead log comes and goes with the database, so finding none is an ordinary
    // state.
    const auto file = home.path() / "kiosk.db-wal";
    EXPECT_FALSE(tightenIfPresent(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    makeFile(file, 0644);
    EXPECT_FALSE(tightenIfPresent(file));
    EXPECT_EQ(modeOf(file), 0600u);
}

}  // namespace
}  // namespace mevo
