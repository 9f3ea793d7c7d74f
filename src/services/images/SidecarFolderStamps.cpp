#include "services/images/SidecarFolderStamps.h"

#include <sys/stat.h>

#include <chrono>

#include "services/images/ImageSidecars.h"

namespace mevo {
namespace {

// Far above any file system's time granularity: a folder stamped this long before its
// listing was taken gets a later time from any change made after it.
constexpr std::int64_t kSettledNanos = 2'000'000'000;
// Folders come from the images tree; past this many the kept listings start over.
constexpr std::size_t kMaxFolders = 4096;

std::int64_t nanosOf(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::string SidecarFolderStamps::signature(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::lock_guard lock(mutex_);
        listings_.erase(folder.native());
        return sidecarSignature(sidecarFiles(folder));
    }
    Listing current{info.st_dev, info.st_ino, nanosOf(info.st_mtim), nanosOf(info.st_ctim), {}};
    {
        std::lock_guard lock(mutex_);
        const auto kept = listings_.find(folder.native());
        if (kept != listings_.end() && kept->second.device == current.device && kept->second.inode == current.inode &&
            kept->second.modified == current.modified && kept->second.changed == current.changed) {
            current.files = kept->second.files;
            // The sidecars' own times are read every time: one rewritten in place leaves
            // the folder's times as they were.
            return sidecarSignature(current.files);
        }
    }

    // Listed after the folder's stat: a change between the two only makes the kept listing
    // newer than the times it is kept under, and the next stat sees those times move.
    const auto listedAt =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    bool plainFiles = true;
    current.files = sidecarFiles(folder, &plainFiles);
    std::string result = sidecarSignature(current.files);
    // A link's target can appear or change without touching the folder.
    const bool settled = plainFiles && listedAt - current.modified > kSettledNanos;
    std::lock_guard lock(mutex_);
    if (!settled) {
        listings_.erase(folder.native());
    } else {
        if (listings_.size() >= kMaxFolders) listings_.clear();
        listings_.insert_or_assign(folder.native(), std::move(current));
    }
    return result;
}

}  // namespace mevo
