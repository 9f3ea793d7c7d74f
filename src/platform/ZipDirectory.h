#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

// A zip's central directory as the archive declares it, read without expanding anything, so
// sizes can be judged before a byte is written.
namespace mevo::zip {

struct DirectoryEntry {
    std::string name;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

// Every entry of the central directory (ZIP64 sizes included), or the reason it cannot be
// read. At most `maxEntries` entries and a directory of at most 64 MiB are read; past either
// the reason says so.
std::variant<std::vector<DirectoryEntry>, std::string> readDirectory(const std::filesystem::path& archive,
                                                                     std::size_t maxEntries);

}  // namespace mevo::zip
