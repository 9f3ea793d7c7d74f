#pragma once

#include <filesystem>
#include <system_error>

namespace mevo {

// Moves `from` to `to` inside one file system, never replacing a file at `to`: an
// existing target fails with EEXIST and both files stay as they were. Uses
// renameat2(RENAME_NOREPLACE), or link then unlink where the file system refuses the flag.
std::error_code moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace mevo
