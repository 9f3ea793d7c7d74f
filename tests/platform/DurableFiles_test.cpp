/*
 * Flushes a folder tree to disk and checks the result by return value alone, since durability
 * itself cannot be observed here. Success is an empty optional from syncFolderTree and a zero
 * error code from syncPath. On failure the first also names the path concerned.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "platform/DurableFiles.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

TEST(DurableFilesTest, FlushesATreeOfFilesAndFolders) {
    testing::TempHome home;
    const fs::path root = home.path() / "job";
    fs::create_directories(root / "Images" / "a" / "b");
    fs::create_directories(root / "Templates");
    std::ofstream(root / "Images" / "a" / "b" / "photo.jpg") << "bytes";
    std::ofstream(root / "Templates" / "4x6.xml") << "<t/>";
    // Neither a pipe (opening it would wait for a writer) nor a link leading out is opened.
    ASSERT_EQ(::mkfifo((root / "Images" / "pipe.jpg").c_str(), 0600), 0);
    fs::create_symlink("/nonexistent/target", root / "dangling");
    // This link points above the tree, so following it would come back to the job folder again and
    // again.
    fs::create_directory_symlink(home.path(), root / "Images" / "loop");
    EXPECT_FALSE(syncFolderTree(root).has_value());
    EXPECT_FALSE(syncPath(root));
}

TEST(DurableFilesTest, AMissingPathIsReported) {
    testing::TempHome home;
    const auto failure = syncFolderTree(home.path() / "missing");
    ASSERT_TRUE(failure.has_value());
    // The missing root itself is named, together with the system's error.
    EXPECT_EQ(failure->path, home.path() / "missing");
    EXPECT_EQ(failure->error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(syncPath(home.path() / "missing"), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace mevo
