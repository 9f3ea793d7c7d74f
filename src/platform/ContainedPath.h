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

// `path` made absolute and canonical as far as it exists (links resolved); the plain
// normal form when that fails.
std::filesystem::path canonicalForm(const std::filesystem::path& path);

// Whether `inner` is `outer` or lies below it, compared component by component as written:
// pass canonical forms when links matter.
bool isSameOrBelow(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace mevo
