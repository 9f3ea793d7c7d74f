#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace mevo {

// Making newly written files survive a power cut, not only a killed process: a rename or a
// copy is on disk only once the file's bytes and then every folder entry naming it have been
// flushed.

// Flushes one file or folder to disk.
std::error_code syncPath(const std::filesystem::path& path);

struct SyncFailure {
    std::filesystem::path path;
    std::error_code error;
};

// Flushes every regular file below `root`, then every folder below it, deepest first, so
// each folder is flushed after everything it names. `root` itself is left to the caller,
// which flushes it after the last entry it adds (a document written last, a rename).
// Links are not followed. The first failure stops the walk.
std::optional<SyncFailure> syncFolderTree(const std::filesystem::path& root);

}  // namespace mevo
