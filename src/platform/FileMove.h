#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace mevo {

// Moves `from` to `to` inside one file system, never replacing a file at `to`: an
// existing target fails with EEXIST and both files stay as they were. Uses
// renameat2(RENAME_NOREPLACE), or link then unlink where the file system refuses the flag.
std::error_code moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Keeps a file the program cannot read beside itself as "<name>.unreadable-<stamp>", so
// nothing staff may still recover by hand is overwritten by the next save. Returns what the
// caller's ERROR line says of it: the kept path, or "(could not rename: <why>)".
std::string setAsideUnreadable(const std::filesystem::path& file);

}  // namespace mevo
