/*
 * Asks the file system for its size, climbing from the path towards the root until a folder
 * exists.
 */
#include "platform/VolumeSpace.h"

#include <cerrno>
#include <sys/statvfs.h>

namespace mevo {

std::optional<VolumeSpace> volumeSpaceOf(const std::filesystem::path& path) {
    for (auto at = path; !at.empty(); at = at.parent_path()) {
        struct statvfs info {};
        if (::statvfs(at.c_str(), &info) == 0) {
            // Block counts are in fragments; f_bsize serves when that size is zero.
            const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
            return VolumeSpace{static_cast<std::uint64_t>(info.f_blocks) * unit,
                               static_cast<std::uint64_t>(info.f_bavail) * unit};
        }
        if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
        // The root is its own parent, so climbing further would loop forever.
        if (at == at.parent_path()) break;
    }
    return std::nullopt;
}

}  // namespace mevo
