/*
 * Maps macOS-style paths through an AppPaths built for a fixed home and compares the results.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/AppPaths.h"

namespace mevo {
namespace {

TEST(AppPathsTest, MacPathsMapToThisMachinesLayout) {
    const auto paths = AppPaths::underHome("/home/venue");
    // Expected log and data folders are read from the same object, so the cases do not fix where
    // those lie. A path without a mapping comes back unchanged.
    const struct {
        std::string macPath;
        std::filesystem::path mapped;
    } cases[] = {
        {"/Users/Shared/Corvanta/ZEMA", "/home/venue/Corvanta/ZEMA"},
        {"~/Library/Logs/Zema", paths.stateHome / "Zema"},
        {"~/Library/Application Support/X", paths.dataHome / "X"},
        {"/Applications/ZEMA OS X Share Folder", "/opt/ZEMA OS X Share Folder"},
        {"/Applications", "/Applications"},
        {"/srv/photos", "/srv/photos"},
    };
    for (const auto& c : cases) EXPECT_EQ(paths.mapPlatformPath(c.macPath), c.mapped) << c.macPath;
}

}  // namespace
}  // namespace mevo
