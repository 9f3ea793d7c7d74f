#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace mevo {

// Joins outside text (a request field, a query parameter, an archive entry, a name read from
// a catalog file) to `folder`, or refuses it. The text must be one relative path that names
// something strictly inside the folder: not empty, no NUL or other control character, not
// absolute, no ".." component, and the joined path, made canonical (symlinks followed as far
// as they exist), must still lie below the canonical folder. The folder itself need not exist.
//
// Returns the plain join `folder / text` (not the canonical form) so the caller names the file
// as the text did; nullopt when refused.
std::optional<std::filesystem::path> containedPath(const std::filesystem::path& folder, std::string_view text);

}  // namespace mevo
