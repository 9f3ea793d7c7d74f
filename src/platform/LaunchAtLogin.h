#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/AppPaths.h"

namespace mevo {

// Starting the program at login is an XDG autostart entry: the program's desktop entry
// under "$XDG_CONFIG_HOME/autostart". A desktop entry marked Hidden=true counts as deleted.
namespace launch_at_login {

std::filesystem::path autostartFile(const AppPaths& paths);
// On while the entry exists and is not marked Hidden=true in its [Desktop Entry] group.
bool isEnabled(const AppPaths& paths);
// Writes the entry in one step, starting `program` (an absolute path) with no arguments.
// The error text when it could not be written; the old entry then stays.
std::optional<std::string> enable(const AppPaths& paths, const std::filesystem::path& program);
// Removes the entry (none there is no error).
std::optional<std::string> disable(const AppPaths& paths);
// This process's own program file, as the entry should start it.
std::filesystem::path runningProgram();

}  // namespace launch_at_login
}  // namespace mevo
