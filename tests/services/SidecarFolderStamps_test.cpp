/*
 * Compares the signature a SidecarFolderStamps gives for a folder with one computed directly from
 * its sidecar files, before and after a change. The fixture builds a folder whose times lie in the
 * past, each StampCase applies one change to it, and a single test body checks the result. A
 * separate test covers a link whose target lies outside the folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "support/TempHome.h"
#include "support/TestImages.h"
#include "services/images/ImageSidecars.h"
#include "services/images/SidecarFolderStamps.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// Puts a time well in the past, so the folder's listing is kept and only a change to the
// folder or its sidecars can move the signature.
void settle(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(30));
}

struct StampCase {
    // Ends the generated test's name, so it must be unique among the cases and use letters and
    // digits.
    const char* name;
    std::function<void(const fs::path& folder)> change;
};

class SidecarFolderStampTest : public ::testing::TestWithParam<StampCase> {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        testing::writeBytes(folder / "A_preview.plist", "first");
        testing::writeBytes(folder / "A_1.jpg", "photo");
        settle(folder / "A_preview.plist");
        // Comes last, because creating the two files moved the folder's own time.
        settle(folder);
    }

    testing::TempHome home;
    // Must stay below home, whose path it is built from.
    fs::path folder = home.path() / "06-01-2025";
};

TEST_P(SidecarFolderStampTest, EveryChangeToTheSidecarsMovesTheSignature) {
    SidecarFolderStamps stamps;
    const auto before = stamps.signature(folder);
    EXPECT_EQ(before, sidecarSignature(sidecarFiles(folder)));
    EXPECT_EQ(stamps.signature(folder), before);

    GetParam().change(folder);

    const auto after = stamps.signature(folder);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, sidecarSignature(sidecarFiles(folder)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SidecarFolderStampTest,
    ::testing::Values(
        StampCase{"Added", [](const fs::path& f) { testing::writeBytes(f / "C_preview.plist", "new"); }},
        StampCase{"Removed", [](const fs::path& f) { fs::remove(f / "A_preview.plist"); }},
        StampCase{"RenamedIntoASidecar", [](const fs::path& f) { fs::rename(f / "A_1.jpg", f / "D_preview.plist"); }},
        // Rewritten in place: the folder's own times stay as they were.
        StampCase{"Rewritten",
                  [](const fs::path& f) {
                      // Only the sidecar's time moves, from 30 seconds ago to now; its name and
                      // bytes stay the same.
                      fs::last_write_time(f / "A_preview.plist", fs::file_time_type::clock::now());
                  }},
        StampCase{"FolderReplaced",
                  [](const fs::path& f) {
                      // Afterwards the same path names a new, empty folder, and the old sidecar
                      // has gone with the renamed one.
                      fs::rename(f, f.string() + ".old");
                      fs::create_directories(f);
                  }}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

TEST(SidecarFolderStampLinkTest, ALinkWhoseTargetAppearsElsewhereMovesTheSignature) {
    testing::TempHome home;
    const fs::path folder = home.path() / "06-01-2025";
    fs::create_directories(folder);
    fs::create_symlink(home.path() / "later.plist", folder / "B_preview.plist");  // leads nowhere yet
    settle(folder);
    SidecarFolderStamps stamps;
    const auto before = stamps.signature(folder);

    // Nothing is created in the folder, so its time stays 30 seconds back and the change shows
    // only through the link.
    testing::writeBytes(home.path() / "later.plist", "late");  // the folder itself is untouched

    EXPECT_NE(stamps.signature(folder), before);
}

}  // namespace
}  // namespace mevo
