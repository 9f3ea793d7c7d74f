#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "services/housekeeping/FolderSyncPlan.h"

namespace mevo {

inline constexpr const char* kOutsideDestinationText = "The target is not inside the destination folder";

// One file copy: `bytes` when it landed, else the reason.
struct CopyOutcome {
    std::optional<std::int64_t> bytes;
    std::string message;
};

// Copies one file into place: its bytes go to a hidden ".synctmp-<UUID>-<name>" beside the
// target, are flushed, get the source's times (so the next pass finds the file up to
// date) and then replace the target in one rename. The target is touched only by that
// rename, and a failed copy removes its temporary file. A target that would not lie inside
// `destinationRoot` once links are followed is refused. The copy gets the usual mode
// (0666 less the umask).
CopyOutcome copySyncFile(const std::filesystem::path& sourceRoot, const std::filesystem::path& destinationRoot,
                         const SyncCopy& item);

}  // namespace mevo
