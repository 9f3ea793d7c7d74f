#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace mevo {

// The sidecar signature of a folder (sidecarSignature of its sidecarFiles) without listing
// the folder each time: a listing is kept while the folder itself is unchanged (same inode,
// modification and change times), so a search stats the folder and its few sidecars instead
// of reading every entry. A listing is kept only when the folder's time is well in the past
// when it is taken: a file system stamps times in coarse ticks, and a change made in the tick
// the folder was last stamped in would leave the time as it was. Thread-safe; the lock is held
// for lookups only, never while the disk is read.
class SidecarFolderStamps {
public:
    std::string signature(const std::filesystem::path& folder);

private:
    struct Listing {
        dev_t device = 0;
        ino_t inode = 0;
        std::int64_t modified = 0;  // nanoseconds, the folder's mtime
        std::int64_t changed = 0;   // nanoseconds, the folder's ctime
        std::vector<std::filesystem::path> files;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;  // folder path -> kept listing
};

}  // namespace mevo
