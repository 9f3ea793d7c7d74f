#pragma once

#include <filesystem>
#include <string_view>

namespace mevo {

// Bytes handed to the print system as a file: an owner-only (0600) temp file in the system's
// temp folder, removed when this goes. Printing reads the file while the job is submitted.
class PrintableFile {
public:
    // Throws PrintError when the file cannot be written.
    PrintableFile(std::string_view bytes, std::string_view extension);
    ~PrintableFile();
    PrintableFile(const PrintableFile&) = delete;
    PrintableFile& operator=(const PrintableFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace mevo
