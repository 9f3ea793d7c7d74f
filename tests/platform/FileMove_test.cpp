/*
 * Exercises moving, copying and setting aside files within a temporary folder, mostly to show that
 * existing data survives. Each test builds a small tree, makes the call, then reads contents and
 * names back. The functions report through error codes, where false means success, so EXPECT_FALSE
 * marks a call that must work. Listing the parent folder afterwards reveals any temporary copy
 * left behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileMove.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

TEST(MoveWithoutReplacingTest, MovesToAFreeName) {
    testing::TempHome home;
    const auto from = home.path() / "a.jpg";
    const auto to = home.path() / "b.jpg";
    ASSERT_FALSE(writeFileAtomically(from, "A"));
    EXPECT_FALSE(moveWithoutReplacing(from, to));
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(readFile(to), "A");
}

TEST(MoveWithoutReplacingTest, NeverReplacesAnExistingFile) {
    testing::TempHome home;
    const auto from = home.path() / "a.jpg";
    const auto to = home.path() / "b.jpg";
    ASSERT_FALSE(writeFileAtomically(from, "A"));
    ASSERT_FALSE(writeFileAtomically(to, "B"));
    EXPECT_EQ(moveWithoutReplacing(from, to), std::errc::file_exists);
    EXPECT_EQ(readFile(from), "A");
    EXPECT_EQ(readFile(to), "B");
    // Source and target are the same file here, and the move must not count that as done.
    EXPECT_EQ(moveWithoutReplacing(from, from), std::errc::file_exists);  // its own name is taken too
}

TEST(MoveWithoutReplacingTest, ReportsANameTooLong) {
    testing::TempHome home;
    const auto from = home.path() / "a.jpg";
    ASSERT_FALSE(writeFileAtomically(from, "A"));
    // Linux file systems commonly allow 255 bytes for one name, so 300 cannot be created; the
    // source must survive the refusal.
    EXPECT_EQ(moveWithoutReplacing(from, home.path() / std::string(300, 'x')), std::errc::filename_too_long);
    EXPECT_EQ(readFile(from), "A");
}

namespace fs = std::filesystem;

// Sorts the names because directory order is unspecified. Dot files are included, so hidden
// leftovers are seen as well.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CopyIntoPlaceTest, CopiesAWholeTreeAndLeavesTheSourceAlone) {
    testing::TempHome home;
    const auto from = home.path() / "old" / "Themes";
    fs::create_directories(from / "Spring" / "art");
    ASSERT_FALSE(writeFileAtomically(from / "Spring" / "theme.json", "{}"));
    ASSERT_FALSE(writeFileAtomically(from / "Spring" / "art" / "logo.png", "PNG"));
    // The target is relative, so the copied link finds the copied theme.json beside it.
    fs::create_symlink("theme.json", from / "Spring" / "link.json");

    EXPECT_FALSE(copyIntoPlace(from, home.path() / "Themes"));
    EXPECT_EQ(readFile(home.path() / "Themes" / "Spring" / "theme.json"), "{}");
    EXPECT_EQ(readFile(home.path() / "Themes" / "Spring" / "art" / "logo.png"), "PNG");
    // The link is copied as a link and not replaced by the contents of its target.
    EXPECT_TRUE(fs::is_symlink(home.path() / "Themes" / "Spring" / "link.json"));
    EXPECT_EQ(readFile(from / "Spring" / "art" / "logo.png"), "PNG");
    // Capital letters sort before small ones by byte value, hence Themes before old.
    EXPECT_EQ(namesIn(home.path()), (std::vector<std::string>{"Themes", "old"}));  // no hidden copy left
}

TEST(CopyIntoPlaceTest, AFifoFailsTheCopyWithoutBlockingAndLeavesNothing) {
    testing::TempHome home;
    const auto from = home.path() / "old" / "Themes";
    fs::create_directories(from / "Spring");
    ASSERT_FALSE(writeFileAtomically(from / "Spring" / "theme.json", "{}"));
    ASSERT_EQ(::mkfifo((from / "Spring" / "pipe").c_str(), 0600), 0);

    // A pipe has no contents to copy, and opening it for reading would wait for a writer. The
    // whole copy fails, and whatever was already copied is removed.
    EXPECT_EQ(copyIntoPlace(from, home.path() / "Themes"), std::errc::not_supported);
    EXPECT_EQ(namesIn(home.path()), (std::vector<std::string>{"old"}));
}

TEST(CopyIntoPlaceTest, KeepsOrReplacesAnExistingTargetAsAsked) {
    testing::TempHome home;
    const auto from = home.path() / "new.json";
    const auto to = home.path() / "index.json";
    ASSERT_FALSE(writeFileAtomically(from, "new"));
    ASSERT_FALSE(writeFileAtomically(to, "old"));

    // Without a placement argument an existing target is kept and the call reports it.
    EXPECT_EQ(copyIntoPlace(from, to), std::errc::file_exists);
    EXPECT_EQ(readFile(to), "old");
    EXPECT_FALSE(copyIntoPlace(from, to, Placement::replaceExisting));
    EXPECT_EQ(readFile(to), "new");
    // The source remains after a replacing copy, and no temporary file does.
    EXPECT_EQ(namesIn(home.path()), (std::vector<std::string>{"index.json", "new.json"}));
}

TEST(MoveIntoPlaceTest, MovesAFolderButNeverOntoAnother) {
    testing::TempHome home;
    fs::create_directories(home.path() / "drop");
    fs::create_directories(home.path() / "taken");
    ASSERT_FALSE(writeFileAtomically(home.path() / "drop" / "a.png", "A"));

    // The target is an empty folder, which a plain POSIX rename would silently replace. This case
    // therefore shows that the move asks for more than that.
    EXPECT_EQ(moveIntoPlace(home.path() / "drop", home.path() / "taken"), std::errc::file_exists);
    EXPECT_EQ(readFile(home.path() / "drop" / "a.png"), "A");
    EXPECT_FALSE(moveIntoPlace(home.path() / "drop", home.path() / "Themes"));
    EXPECT_EQ(readFile(home.path() / "Themes" / "a.png"), "A");
    EXPECT_FALSE(fs::exists(home.path() / "drop"));
}

TEST(SetAsideUnreadableTest, KeepsTheFileBesideItselfUnderAStampedName) {
    testing::TempHome home;
    const auto file = home.path() / "ThemeIndex.json";
    ASSERT_FALSE(writeFileAtomically(file, "not json"));
    const auto kept = setAsideUnreadable(file);
    // Stops the test here on failure, because the checks below rely on keptAs.
    ASSERT_FALSE(kept.error);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(kept.keptAs.parent_path(), home.path());
    // Only the fixed part of the name is compared, as the stamp after it varies.
    EXPECT_TRUE(kept.keptAs.filename().string().starts_with("ThemeIndex.json.unreadable-"));
    EXPECT_EQ(readFile(kept.keptAs), "not json");
    EXPECT_TRUE(setAsideUnreadable(file).error);  // nothing left to set aside
}

}  // namespace
}  // namespace mevo
