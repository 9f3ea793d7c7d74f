/*
 * Opens a file once, vets it through the open descriptor and then serves reads by explicit offset.
 * readAll is a loop over readAt, and neither moves the descriptor's file position, so readers
 * sharing one object do not disturb each other.
 */
#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace mevo {

std::shared_ptr<const ReadableFile> ReadableFile::open(const std::filesystem::path& location, const std::string& label) {
    FileDescriptor descriptor(::open(location.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!descriptor) throw std::system_error(errno, std::generic_category(), label);
    struct stat attributes {};
    if (::fstat(descriptor.get(), &attributes) != 0) throw std::system_error(errno, std::generic_category(), label);
    // Opening a directory read-only succeeds, so it has to be turned away here.
    if (S_ISDIR(attributes.st_mode)) throw std::system_error(EISDIR, std::generic_category(), label);
    if (!S_ISREG(attributes.st_mode)) throw std::system_error(EINVAL, std::generic_category(), label);
    // std::make_shared cannot reach the private constructor.
    return std::shared_ptr<const ReadableFile>(
        new ReadableFile(std::move(descriptor), static_cast<std::uint64_t>(attributes.st_size), label));
}

std::size_t ReadableFile::readAt(std::uint64_t offset, char* into, std::size_t length) const {
    for (;;) {
        // A short count is returned as it is; only an interrupted call is retried.
        const ssize_t count = ::pread(descriptor_.get(), into, length, static_cast<off_t>(offset));
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), label_);
    }
}

std::string ReadableFile::readAll() const {
    std::string bytes;
    // The size is just a reservation: reading goes on until a count of 0, so growth since opening
    // is included.
    bytes.reserve(static_cast<std::size_t>(size_));
    char buffer[64 * 1024];
    for (std::uint64_t offset = 0;;) {
        const auto count = readAt(offset, buffer, sizeof buffer);
        if (count == 0) return bytes;
        bytes.append(buffer, count);
        offset += count;
    }
}

}  // namespace mevo
