/*
 * Flushes single paths with fsync, and whole trees by flushing files while walking and the
 * collected folders afterwards, stopping at the first error.
 */
#include "platform/DurableFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/FileDescriptor.h"

namespace mevo {

namespace fs = std::filesystem;

std::error_code syncPath(const fs::path& path) {
    // A read-only descriptor is enough for fsync and also opens folders. O_NOFOLLOW makes a link
    // fail with ELOOP, which callers passing links must expect.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file) return {errno, std::generic_category()};
    // A signal can interrupt the flush, so EINTR means try again.
    while (::fsync(file.get()) != 0) {
        if (errno != EINTR) return {errno, std::generic_category()};
    }
    return {};
}

std::optional<SyncFailure> syncFolderTree(const fs::path& root) {
    std::vector<std::pair<std::size_t, fs::path>> folders;  // depth, path
    std::error_code error;
    fs::recursive_directory_iterator entries(root, error);
    if (error) return SyncFailure{root, error};
    for (const fs::recursive_directory_iterator end; entries != end;) {
        const auto status = entries->symlink_status(error);
        if (error) return SyncFailure{entries->path(), error};
        if (fs::is_directory(status)) {
            folders.emplace_back(static_cast<std::size_t>(entries.depth()), entries->path());
        } else if (fs::is_regular_file(status)) {
            if (const auto failed = syncPath(entries->path())) return SyncFailure{entries->path(), failed};
        }
        entries.increment(error);
        if (error) return SyncFailure{root, error};
    }
    // Depth counts from 0 directly below the root: for a and a/b the order becomes a/b (1), then a
    // (0).
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, folder] : folders) {
        if (const auto failed = syncPath(folder)) return SyncFailure{folder, failed};
    }
    return std::nullopt;
}

}  // namespace mevo
