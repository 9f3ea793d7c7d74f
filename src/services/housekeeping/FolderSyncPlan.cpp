/*
 * Compares two listings and works out which files to copy, which to delete and how many to leave
 * alone, without touching the disk. The destination is indexed by normalised path, each source
 * file is looked up in that index, and under mirror a second walk over the destination finds what
 * no source file matched.
 */
#include "services/housekeeping/FolderSyncPlan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/Unicode.h"

namespace mevo {
namespace {

// Most names are ASCII, which is its own NFC: ICU is asked only about the rest.
std::string matchKey(const std::string& relativePath) {
    const bool ascii = std::all_of(relativePath.begin(), relativePath.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? relativePath : unicode::toNfc(relativePath);
}

}  // namespace

SyncPlan planSync(const std::vector<SyncFileEntry>& source, const std::vector<SyncFileEntry>& destination,
                  FolderSyncMode mode) {
    std::unordered_map<std::string, const SyncFileEntry*> destinationByKey;
    destinationByKey.reserve(destination.size());
    // If two destination names share a key, the first one listed is the match. The map points into
    // `destination`, which must stay unchanged while it is used.
    for (const auto& entry : destination) destinationByKey.emplace(matchKey(entry.relativePath), &entry);

    SyncPlan plan;
    std::unordered_set<std::string> sourceKeys;
    if (mode == FolderSyncMode::mirror) sourceKeys.reserve(source.size());
    for (const auto& entry : source) {
        std::string key = matchKey(entry.relativePath);
        const auto found = destinationByKey.find(key);
        if (mode == FolderSyncMode::mirror) sourceKeys.insert(std::move(key));
        if (found == destinationByKey.end()) {
            plan.copies.push_back({entry.relativePath, entry.relativePath, entry.modified});
            continue;
        }
        const SyncFileEntry& existing = *found->second;
        // With equal sizes, a source 2 seconds newer is left alone and one 3 seconds newer is
        // copied. An older source of the same size is not copied.
        const bool changed = mode != FolderSyncMode::ignoreExisting &&
                             (entry.size != existing.size || entry.modified > existing.modified + kSyncDateTolerance);
        if (changed) {
            // Writing to the destination's own spelling replaces that file instead of adding a
            // second one beside it.
            plan.copies.push_back({entry.relativePath, existing.relativePath, entry.modified});
        } else {
            ++plan.skipped;
        }
    }
    if (mode == FolderSyncMode::mirror) {
        for (const auto& entry : destination) {
            if (!sourceKeys.contains(matchKey(entry.relativePath))) plan.deletions.push_back(entry.relativePath);
        }
    }
    // Listings come in directory order, which is arbitrary; sorting gives the same plan for the
    // same files.
    std::sort(plan.copies.begin(), plan.copies.end(),
              [](const SyncCopy& a, const SyncCopy& b) { return a.sourcePath < b.sourcePath; });
    std::sort(plan.deletions.begin(), plan.deletions.end());
    return plan;
}

}  // namespace mevo
