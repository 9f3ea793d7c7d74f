#pragma once

#include <filesystem>

#include "platform/AppPaths.h"

namespace mevo {

// Starting the program at login is an XDG autostart entry: the program's desktop entry
// under "$XDG_CONFIG_HOME/autostart". A desktop entry marked Hidden=true counts as deleted.
namespace launch_at_login {

std::filesystem::path autostartFile(const AppPaths& paths);
// On while the entry exists and is not marked Hidden=true in its [Desktop Entry] group.
bool isEnabled(const AppPaths& paths);

}  // namespace launch_at_login
}  // namespace mevo
