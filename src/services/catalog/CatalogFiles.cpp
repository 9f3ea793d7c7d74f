#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/ContainedPath.h"
#include "platform/FileDescriptor.h"
#include "platform/Unicode.h"
#include "services/catalog/CatalogError.h"
#include "services/catalog/CatalogService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

std::string contentTypeFor(const fs::path& file) {
    std::string extension = unicode::toLower(file.extension().string());
    if (!extension.empty()) extension.erase(0, 1);
    if (extension == "xml") return "text/xml; charset=utf-8";
    if (extension == "png") return "image/png";
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "tiff" || extension == "tif") return "image/tiff";
    return "application/octet-stream";
}

bool existsAt(const fs::path& location) {
    std::error_code error;
    return fs::exists(location, error);
}

// The whole file; `label` (the path as requested) names it in the error. Only regular files
// are read: a folder, a pipe or a device is refused rather than read or waited on.
std::string readCatalogFile(const fs::path& location, const std::string& label) {
    FileDescriptor descriptor(::open(location.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!descriptor) throw std::system_error(errno, std::generic_category(), label);
    struct stat attributes {};
    if (::fstat(descriptor.get(), &attributes) != 0) throw std::system_error(errno, std::generic_category(), label);
    if (S_ISDIR(attributes.st_mode)) throw std::system_error(EISDIR, std::generic_category(), label);
    if (!S_ISREG(attributes.st_mode)) throw std::system_error(EINVAL, std::generic_category(), label);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(attributes.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), label);
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

}  // namespace

CatalogFile CatalogService::file(std::string_view path, std::string_view type) {
    std::lock_guard lock(mutex_);
    const std::string requested(path);
    const bool graphic = type == "graphic";
    const fs::path& root = type == "package" ? folders_.packages
                           : type == "output" ? folders_.outputs
                           : graphic          ? folders_.graphics
                                              : folders_.templates;

    // Outside text: one relative path that stays inside the root once links are resolved.
    const auto resolved = containedPath(root, requested);
    if (!resolved) throw CatalogError::pathTraversal();
    const std::string contentType = contentTypeFor(*resolved);

    fs::path location = *resolved;
    if (graphic && !existsAt(location) && folders_.legacyGraphics) {
        const auto legacy = containedPath(*folders_.legacyGraphics, requested);
        if (!legacy) throw CatalogError::pathTraversal();
        location = *legacy;
    }
    if (!existsAt(location)) throw CatalogError::fileNotFound(requested);
    return {readCatalogFile(location, requested), contentType};
}

}  // namespace mevo
