#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/types.h>

namespace mevo {

// Replaces `path` in one step: a temp file in the same folder is written, fsynced and
// renamed over the target, then the folder is fsynced. A reader sees the old file or the
// new one, never half of either; a crash leaves at worst a stray temp file.
// Returns an error text on failure; the target is then untouched.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                               mode_t mode = 0644);

// The same write, its failure told in two parts: `text` names the file, for the log; `error`
// alone is what a peer may be told, since a reply never shows server paths.
struct FileWriteFailure {
    std::string text;
    std::error_code error;
};
std::optional<FileWriteFailure> replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                      mode_t mode = 0644);

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace mevo
