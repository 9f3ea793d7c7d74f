#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/AppPaths.h"

namespace mevo {

// Kiosks on the venue network read the artwork files of the kiosk folder, so it must be a
// folder of its own: never the home folder or one above it, a system folder (/, /etc, /usr,
// /var, /proc ...) or anything inside one, nor one of this program's own folders, inside one
// or above one. The text to show when `folder` is refused; none when it may be the kiosk
// folder. Links are resolved first, so a link to /etc is /etc.
std::optional<std::string> kioskFolderRefusal(const std::filesystem::path& folder, const AppPaths& paths);

// The folders only this program writes: settings, data, logs and caches.
std::vector<std::filesystem::path> programFolders(const AppPaths& paths);

}  // namespace mevo
