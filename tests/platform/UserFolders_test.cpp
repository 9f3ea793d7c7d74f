/*
 * Checks how a user's folder is looked up in user-dirs.dirs under the configuration folder: $HOME
 * is replaced, and a missing file, a missing entry or an unusable value gives no folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/UserFolders.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

TEST(UserFolders, ReadsTheUsersFolderNamesWithHomeSubstituted) {
    testing::TempHome home;
    const auto paths = home.paths();
    EXPECT_FALSE(xdgUserFolder(paths, "DOCUMENTS")) << "no user-dirs.dirs";

    std::filesystem::create_directories(paths.configHome);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first lookup.
    std::ofstream(paths.configHome / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                         "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
                                                         "XDG_MUSIC_DIR=\"$HOME/\"\n"
                                                         "XDG_VIDEOS_DIR=\"relative\"\n";
    // Names are given without the XDG_ prefix and _DIR suffix. The test does not create the
    // expected folders, so a path is returned whether or not it exists.
    const struct {
        const char* name;
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {"DESKTOP", home.path() / "Schreibtisch"},
        {"DOCUMENTS", std::filesystem::path("/srv/docs")},
        {"MUSIC", std::nullopt},  // the home itself switches the folder off
        {"VIDEOS", std::nullopt},
        {"PICTURES", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(xdgUserFolder(paths, c.name), c.folder) << c.name;
}

}  // namespace
}  // namespace mevo
