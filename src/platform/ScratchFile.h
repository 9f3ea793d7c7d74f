#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mevo {

// A file in the temp folder that lives as long as this object: a fresh owner-only name
// (never an existing file), the bytes written whole, removed on destruction. For handing
// bytes to a library that reads from a path.
class ScratchFile {
public:
    // Throws std::system_error when it cannot be written.
    ScratchFile(std::string_view bytes, const std::string& suffix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace mevo
