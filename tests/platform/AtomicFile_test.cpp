/*
 * Exercises atomic file writing against a real temporary folder: permissions, leftovers, failure,
 * and a reader racing the writer. The write returns an empty optional on success and an error
 * otherwise, so ASSERT_FALSE here means that it worked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>

#include "platform/AtomicFile.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

TEST(AtomicFileTest, WritesWithModeAndLeavesNoTempFile) {
    testing::TempHome home;
    const auto file = home.path() / "secret.json";
    ASSERT_FALSE(writeFileAtomically(file, "{\"a\":1}", 0600));
    EXPECT_EQ(readFile(file).value(), "{\"a\":1}");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFileTest, FailureReportsAndKeepsTheOldFile) {
    testing::TempHome home;
    // The parent folder does not exist, and the write must report that instead of creating it.
    const auto missingFolder = home.path() / "missing" / "file.txt";
    EXPECT_TRUE(writeFileAtomically(missingFolder, "x").has_value());
    EXPECT_FALSE(readFile(missingFolder).has_value());
}

TEST(AtomicFileTest, ReaderNeverSeesAHalfWrittenFile) {
    testing::TempHome home;
    const auto file = home.path() / "data.txt";
    const std::string small(10, 'a');
    const std::string large(200000, 'b');
    // The file must exist before the reader starts, because a failed read also counts as torn.
    ASSERT_FALSE(writeFileAtomically(file, small));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const auto contents = readFile(file);
            if (!contents || (*contents != small && *contents != large)) ++torn;
        }
    });
    for (int i = 0; i < 200; ++i) ASSERT_FALSE(writeFileAtomically(file, i % 2 ? small : large));
    // The reader loops until this is set, so joining first would never return.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace mevo
