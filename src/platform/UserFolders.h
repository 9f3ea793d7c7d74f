#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/AppPaths.h"

namespace mevo {

// An XDG user folder ("DESKTOP", "DOCUMENTS") as the user's user-dirs.dirs in the config
// folder names it; "$HOME" there stands for `paths.home`. None when the file or the entry is
// missing, or the entry names the home folder itself (how XDG switches a folder off).
std::optional<std::filesystem::path> xdgUserFolder(const AppPaths& paths, std::string_view name);

}  // namespace mevo
