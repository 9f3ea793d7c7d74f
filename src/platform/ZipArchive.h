#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Zip files through libarchive: written from a folder as it stands (streamed, nothing staged)
// and read back entry by entry into a folder, refusing whatever could land outside it.
namespace mevo::zip {

struct ExtractLimits {
    std::size_t maxEntries = 10'000;
    // Declared in the archive's directory and counted again while streaming, so a bomb stops
    // before extraction and one whose directory lies stops here.
    std::uint64_t maxExpandedBytes = 4ULL << 30;
    // How far one entry may expand over its compressed size, once it is larger than
    // `ratioFreeBytes` (small texts of repeated characters compress far better than artwork).
    std::uint64_t maxRatio = 100;
    std::uint64_t ratioFreeBytes = 1ULL << 20;
};

// Judges `archive` by its directory before anything is expanded: the entry count, each
// entry's declared size and ratio, and their sum against `limits`. The declared expanded
// bytes, or the reason it is refused.
std::variant<std::uint64_t, std::string> declaredBytes(const std::filesystem::path& archive,
                                                      const ExtractLimits& limits);

// Writes a zip holding `folder`'s regular files and folders under "<topName>/" plus the
// in-memory `extraFiles` beside them. Links and special files are left out, as are names for
// which `skip` says yes. Written to a hidden file beside `destination`, then renamed over it.
// Returns the reason on failure; no temp file is left.
std::optional<std::string> writeFolder(const std::filesystem::path& destination, const std::filesystem::path& folder,
                                       const std::string& topName,
                                       const std::vector<std::pair<std::string, std::string>>& extraFiles,
                                       const std::function<bool(const std::string&)>& skip);

// Unpacks `archive` into the existing folder `into`. The whole archive is refused before
// anything is written when declaredBytes refuses it, and then at the first entry whose name is not UTF-8, absolute, holds "..", NUL or a control character, or would
// resolve outside `into`; at a link, device or FIFO; past the entry count or past the declared
// bytes (or the size limit) while streaming; or at a reader error.
// Owners, modes, ACLs and extended attributes are not restored. Returns the reason on failure;
// what was written so far stays for the caller to remove.
std::optional<std::string> extract(const std::filesystem::path& archive, const std::filesystem::path& into,
                                   const ExtractLimits& limits = {});

}  // namespace mevo::zip
