#include <gtest/gtest.h>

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
    EXPECT_EQ(moveWithoutReplacing(from, from), std::errc::file_exists);  // its own name is taken too
}

TEST(MoveWithoutReplacingTest, ReportsANameTooLong) {
    testing::TempHome home;
    const auto from = home.path() / "a.jpg";
    ASSERT_FALSE(writeFileAtomically(from, "A"));
    EXPECT_EQ(moveWithoutReplacing(from, home.path() / std::string(300, 'x')), std::errc::filename_too_long);
    EXPECT_EQ(readFile(from), "A");
}

TEST(SetAsideUnreadableTest, KeepsTheFileBesideItselfUnderAStampedName) {
    testing::TempHome home;
    const auto file = home.path() / "payment_sessions.json";
    ASSERT_FALSE(writeFileAtomically(file, "{broken"));
    const auto kept = setAsideUnreadable(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::path(kept).parent_path(), home.path());
    EXPECT_EQ(std::filesystem::path(kept).filename().string().rfind("payment_sessions.json.unreadable-", 0), 0u) << kept;
    EXPECT_EQ(readFile(kept), "{broken");
    EXPECT_EQ(setAsideUnreadable(home.path() / "gone.json").rfind("(could not rename: ", 0), 0u);
}

}  // namespace
}  // namespace mevo
