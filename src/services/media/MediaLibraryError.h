#pragma once

#include <stdexcept>
#include <string>

namespace mevo {

// The media library's refusals and failures. what() is the description staff see. Folder
// creation and listing failures are not wrapped: they stay std::filesystem::filesystem_error.
class MediaLibraryError : public std::runtime_error {
public:
    enum class Kind { unknownSlot, unsupportedFileType, readFailed, writeFailed };

    static MediaLibraryError unknownSlot(const std::string& key);
    // `extension` without its dot.
    static MediaLibraryError unsupportedFileType(const std::string& extension);
    static MediaLibraryError readFailed(const std::string& reason);
    static MediaLibraryError writeFailed(const std::string& reason);

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

private:
    MediaLibraryError(Kind kind, std::string detail, const std::string& description)
        : std::runtime_error(description), kind_(kind), detail_(std::move(detail)) {}

    Kind kind_;
    std::string detail_;
};

}  // namespace mevo
