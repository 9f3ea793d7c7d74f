#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/FileDescriptor.h"

namespace mevo {

// A regular file opened for reading, sized when opened, so a reply can send it in pieces
// instead of holding it whole.
class ReadableFile {
public:
    // Only regular files: a folder (EISDIR), a pipe or a device (EINVAL) is refused rather
    // than read or waited on. Throws std::system_error naming `label`.
    static std::shared_ptr<const ReadableFile> open(const std::filesystem::path& location, const std::string& label);

    std::uint64_t size() const { return size_; }
    // Up to `length` bytes at `offset`; 0 at the end. Throws std::system_error.
    std::size_t readAt(std::uint64_t offset, char* into, std::size_t length) const;
    // For sendfile(2); owned by this object.
    int descriptor() const { return descriptor_.get(); }
    // The whole file as it is now.
    std::string readAll() const;

private:
    ReadableFile(FileDescriptor descriptor, std::uint64_t size, std::string label)
        : descriptor_(std::move(descriptor)), size_(size), label_(std::move(label)) {}

    FileDescriptor descriptor_;
    std::uint64_t size_;
    std::string label_;
};

}  // namespace mevo
