#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mevo {

// The files that hold guests' details, secrets and settings (the database, the logs, the
// settings and secrets files) are the owner's alone: files 0600, folders 0700. Explicit
// modes per file instead of a process-wide umask, so job folders and photos the renderer
// reads keep their usual modes. Each call returns an error text on failure.

// Creates each missing folder of `folder` at 0700; folders that exist are left as they are.
std::optional<std::string> createPrivateFolders(const std::filesystem::path& folder);

// As createPrivateFolders, and `folder` itself, when it exists already, loses every group
// and other permission (a 0755 folder from an older version becomes 0700).
std::optional<std::string> makePrivateFolder(const std::filesystem::path& folder);

// Creates `file` empty at 0600 when missing (its folder must exist); an existing one loses
// every group and other permission. The last component is never followed as a link.
std::optional<std::string> makePrivateFile(const std::filesystem::path& file);

// As makePrivateFile for an existing file; a missing one is no error and stays missing.
std::optional<std::string> tightenIfPresent(const std::filesystem::path& file);

}  // namespace mevo
