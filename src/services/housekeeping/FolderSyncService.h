#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <string>

#include "models/FolderSyncMode.h"
#include "platform/Clock.h"
#include "services/housekeeping/FolderSyncRecords.h"

namespace mevo {

// Points where tests step into a pass.
struct FolderSyncHooks {
    // Called on the copying thread before each file copy, with its source path.
    std::function<void(const std::string&)> beforeCopy;
    // Asked before a source sub-folder is opened; true makes it unreadable.
    std::function<bool(const std::string&)> refuseSourceFolder;
};

// One one-way pass from a source folder into a destination folder: two fresh listings, a
// plan, copies through hidden temporary files, and under mirror the deletion of what the
// source no longer has. Keeps no state between passes and never throws: every failure is
// folded into the result. Safe to call from several threads at once (overlapping passes
// duplicate work; each copy has its own temporary file).
class FolderSyncService {
public:
    static constexpr std::chrono::seconds kSettle{2};
    static constexpr std::size_t kMaxConcurrentCopies = 4;
    static constexpr std::size_t kMaxErrorsRetained = 20;

    explicit FolderSyncService(FolderSyncHooks hooks = {}, std::shared_ptr<const Clock> clock = systemClock());

    // `extensions`: lower case without dots; empty admits every file. `stop` is looked at
    // before each batch of copies and each deletion: a stopped pass returns what it did.
    //
    // An unmounted share is an empty folder, so mirror deletes nothing when the source
    // holds no file or one of its folders could not be read: the pass logs
    // "SYNC mirror deletion skipped — <reason>: <source>" and adds that text to `errors`.
    SyncResult sync(const std::filesystem::path& source, const std::filesystem::path& destination, FolderSyncMode mode,
                    const std::set<std::string>& extensions, std::stop_token stop = {}) const;

    static std::string unreachableText(const std::filesystem::path& source);

private:
    FolderSyncHooks hooks_;
    std::shared_ptr<const Clock> clock_;
};

}  // namespace mevo
