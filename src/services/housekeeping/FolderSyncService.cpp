/*
 * Runs one sync pass from listing to result. sync lists both folders, has planSync compare them,
 * holds back files that are too fresh, drops deletions when the source listing looks incomplete,
 * then copies in parallel batches and deletes last. Helper threads write only to their own outcome
 * slot, and the calling thread alone updates the result after each batch. A stop request ends the
 * pass between steps with the counts so far.
 */
#include "services/housekeeping/FolderSyncService.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ContainedPath.h"
#include "platform/Log.h"
#include "services/housekeeping/FolderSyncCopy.h"
#include "services/housekeeping/FolderSyncListing.h"
#include "services/housekeeping/FolderSyncPlan.h"

namespace mevo {
namespace {

void keepError(SyncResult& result, std::string text) {
    if (result.errors.size() < FolderSyncService::kMaxErrorsRetained) result.errors.push_back(std::move(text));
}

// Why mirror may not delete this pass, or empty.
std::string mirrorHazard(const FolderListing& source) {
    if (!source.unreadableFolders.empty()) return "source folder not readable (" + source.unreadableFolders.front() + ")";
    if (source.entries.empty()) return "source holds no file";
    return {};
}

}  // namespace

FolderSyncService::FolderSyncService(FolderSyncHooks hooks, std::shared_ptr<const Clock> clock)
    : hooks_(std::move(hooks)), clock_(std::move(clock)) {}

std::string FolderSyncService::unreachableText(const std::filesystem::path& source) {
    return "Source folder is unreachable: " + source.string();
}

SyncResult FolderSyncService::sync(const std::filesystem::path& source, const std::filesystem::path& destination,
                                   FolderSyncMode mode, const std::set<std::string>& extensions,
                                   std::stop_token stop) const {
    SyncResult result;
    const auto sourceListing = listFolder(source, extensions, hooks_.refuseSourceFolder);
    if (!sourceListing) {
        // Here `failed` stays 0, so the error text is the only sign that the pass did nothing.
        result.errors.push_back(unreachableText(source));
        return result;
    }
    // The same extension filter applies to the destination, so mirror never plans to delete a file
    // of another type. A destination that cannot be listed counts as empty, which makes every
    // source file a copy.
    const auto destinationListing = listFolder(destination, extensions);
    SyncPlan plan = planSync(sourceListing->entries, destinationListing ? destinationListing->entries : std::vector<SyncFileEntry>{}, mode);

    // At time 100 the cutoff is 98: a file modified at 98 is copied, while one modified at 99 may
    // still be being written and waits for a later pass, counted as skipped.
    const Clock::TimePoint cutoff = clock_->now() - kSettle;
    const auto unsettled = std::stable_partition(plan.copies.begin(), plan.copies.end(),
                                                 [cutoff](const SyncCopy& copy) { return copy.modified <= cutoff; });
    result.skipped = plan.skipped + static_cast<int>(plan.copies.end() - unsettled);
    plan.copies.erase(unsettled, plan.copies.end());

    // The hazard is looked at only when something would be deleted, so other passes log nothing
    // about it.
    if (!plan.deletions.empty()) {
        const std::string hazard = mirrorHazard(*sourceListing);
        if (!hazard.empty()) {
            const std::string text = "SYNC mirror deletion skipped — " + hazard + ": " + source.string();
            logInfo(text);
            keepError(result, text);
            plan.deletions.clear();
        }
    }
    if (plan.copies.empty() && plan.deletions.empty()) return result;

    std::error_code ignored;
    // The error can be ignored because each copy creates its target's folders itself and reports
    // its own failure.
    std::filesystem::create_directories(destination, ignored);

    std::vector<CopyOutcome> outcomes;
    // Ten copies run as batches of 4, 4 and 2, and a batch starts only when the one before it has
    // ended.
    for (std::size_t first = 0; first < plan.copies.size(); first += kMaxConcurrentCopies) {
        if (stop.stop_requested()) return result;
        const std::size_t count = std::min(kMaxConcurrentCopies, plan.copies.size() - first);
        outcomes.assign(count, {});
        const auto copyOne = [&](std::size_t index) {
            const SyncCopy& item = plan.copies[first + index];
            if (hooks_.beforeCopy) hooks_.beforeCopy(item.sourcePath);
            outcomes[index] = copySyncFile(source, destination, item);
        };
        {
            // Leaving this scope joins the helpers, so all outcomes are complete before they are
            // read below. The calling thread takes the first copy itself, and `count` is at least
            // 1 here, so `count - 1` cannot wrap.
            std::vector<std::jthread> helpers;
            helpers.reserve(count - 1);
            for (std::size_t index = 1; index < count; ++index) helpers.emplace_back(copyOne, index);
            copyOne(0);
        }
        for (std::size_t index = 0; index < count; ++index) {
            if (outcomes[index].bytes) {
                ++result.copied;
                result.bytes += *outcomes[index].bytes;
            } else {
                ++result.failed;
                keepError(result, plan.copies[first + index].sourcePath + ": " + outcomes[index].message);
            }
        }
    }

    for (const auto& relative : plan.deletions) {
        if (stop.stop_requested()) return result;
        // Resolved just before each removal, since a folder on the way may have become a link
        // since the listing. Only files are unlinked; folders left empty stay.
        const auto target = containedPath(destination, relative);
        std::string failure;
        if (!target) {
            failure = kOutsideDestinationText;
        } else if (::unlink(target->c_str()) != 0) {
            failure = std::system_category().message(errno);
        }
        if (failure.empty()) {
            ++result.deleted;
        } else {
            ++result.failed;
            keepError(result, "delete " + relative + ": " + failure);
        }
    }
    return result;
}

}  // namespace mevo
