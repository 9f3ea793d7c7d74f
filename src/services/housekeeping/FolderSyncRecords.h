#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace mevo {

// One regular file found by a folder sync listing.
struct SyncFileEntry {
    std::string relativePath;  // below the listed folder, "/"-separated, never empty
    std::int64_t size = 0;
    Clock::TimePoint modified{};  // to the nanosecond

    bool operator==(const SyncFileEntry&) const = default;
};

// The outcome of one folder sync pass.
struct SyncResult {
    int copied = 0;
    int deleted = 0;
    int skipped = 0;  // up to date, kept under ignoreExisting, or still being written
    int failed = 0;   // every failure counts, also those whose text was not kept
    std::int64_t bytes = 0;
    std::vector<std::string> errors;  // at most FolderSyncService::kMaxErrorsRetained

    bool operator==(const SyncResult&) const = default;
};

}  // namespace mevo
