/*
 * Checks the rule that joins a relative path to a folder only if the result stays inside it. The
 * fixture builds a real folder tree with symlinks, since some escapes show up only once links are
 * resolved. An accepted path comes back joined, and a refused one gives an empty optional.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ContainedPath.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// Provides an Images folder with one link leading out of it ("leak") and one that stays inside
// ("today"), so that links are judged by where they lead, not refused outright.
class ContainedPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = home.path() / "Images";
        fs::create_directories(folder / "2024-06-01");
        fs::create_directories(home.path() / "outside");
        std::ofstream(home.path() / "outside" / "secret.jpg") << "secret";
        fs::create_directory_symlink(home.path() / "outside", folder / "leak");
        fs::create_directory_symlink(folder / "2024-06-01", folder / "today");
    }

    testing::TempHome home;
    fs::path folder;
};

TEST_F(ContainedPathTest, AcceptsRelativePathsThatStayInside) {
    const char* accepted[] = {
        "a.jpg",
        "2024-06-01/ABC123_0001.jpg",
        "./2024-06-01/ABC123_0001.jpg",
        "2024-06-01//ABC123_0001.jpg",
        "today/ABC123_0001.jpg",    // a symlink that stays inside
        "not/yet/made/file.xml",    // need not exist
        "caf\xc3\xa9/na\xc3\xafve.jpg",
        "..hidden/a..b.jpg",        // dots inside a name are not a climb
    };
    for (const std::string text : accepted) {
        const auto joined = containedPath(folder, text);
        ASSERT_TRUE(joined.has_value()) << text;
        // The path is checked but not normalised: "./" and doubled slashes survive into the
        // result, and "today" is not replaced by its target.
        EXPECT_EQ(*joined, folder / text) << "the join keeps the text as given: " << text;
    }
}

TEST_F(ContainedPathTest, RefusesPathsThatLeaveOrAreMalformed) {
    // Parent steps are refused by component, not by where they end up, so "a/../b.jpg" fails while
    // the name "a..b.jpg" passes. The NUL case needs its explicit length of 7, because a plain
    // literal would end at "a", an acceptable name.
    const std::string refused[] = {
        "",
        "../x.jpg",
        "a/../../b.jpg",
        "a/../b.jpg",                 // any ".." component, even one that would stay inside
        "..",
        "/etc/hosts",
        "//etc/hosts",
        "leak/secret.jpg",            // a symlink leading out
        "leak",
        std::string("a\0b.jpg", 7),   // NUL
        "line\nbreak.jpg",
        "tab\there.jpg",
        "del\x7f.jpg",
        ".",                          // the folder itself, not something in it
        "./",
    };
    for (const auto& text : refused) {
        EXPECT_FALSE(containedPath(folder, text).has_value()) << "refused: " << text;
    }
}

TEST_F(ContainedPathTest, FolderGivenWithTrailingSlashOrThroughSymlink) {
    EXPECT_TRUE(containedPath(folder.string() + "/", "a.jpg").has_value());
    fs::create_directory_symlink(folder, home.path() / "ImagesLink");
    // The base folder may itself be a link, so it has to be resolved as well before the two are
    // compared.
    EXPECT_TRUE(containedPath(home.path() / "ImagesLink", "2024-06-01/a.jpg").has_value());
    EXPECT_FALSE(containedPath(home.path() / "ImagesLink", "leak/secret.jpg").has_value());
}

TEST_F(ContainedPathTest, FolderThatDoesNotExistYet) {
    // Neither Jobs nor Pending has been created, and the rule must still tell inside from outside.
    const auto pending = home.path() / "Jobs" / "Pending";
    EXPECT_TRUE(containedPath(pending, "job.zemajob/Images/x.jpg").has_value());
    EXPECT_FALSE(containedPath(pending, "../x").has_value());
}

}  // namespace
}  // namespace mevo
