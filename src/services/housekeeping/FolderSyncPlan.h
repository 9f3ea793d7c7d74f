#pragma once

#include <string>
#include <vector>

#include "models/FolderSyncMode.h"
#include "services/housekeeping/FolderSyncRecords.h"

namespace mevo {

struct SyncCopy {
    std::string sourcePath;       // relative, as the source names it
    std::string destinationPath;  // relative: the destination's own name when it has the file
    Clock::TimePoint modified{};  // the source's
};

struct SyncPlan {
    std::vector<SyncCopy> copies;        // by source path, ascending
    std::vector<std::string> deletions;  // destination names, ascending; only mirror fills it
    int skipped = 0;
};

// Decides what a pass does. Files match by the NFC form of their relative paths (a name
// written decomposed by another system is the same file); case matters. A file has changed
// when the sizes differ or the source is more than `kSyncDateTolerance` newer.
SyncPlan planSync(const std::vector<SyncFileEntry>& source, const std::vector<SyncFileEntry>& destination,
                  FolderSyncMode mode);

inline constexpr std::chrono::seconds kSyncDateTolerance{2};

}  // namespace mevo
