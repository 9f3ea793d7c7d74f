#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/housekeeping/FolderSyncRecords.h"

namespace mevo {

struct FolderListing {
    std::vector<SyncFileEntry> entries;
    // Relative paths of folders the walk could not enter: their files are missing above.
    std::vector<std::string> unreadableFolders;
};

// Lists the regular files below `root` in one walk: names starting with "." are skipped and
// not entered, no link is followed (a linked file or folder is not listed), and with a
// non-empty `extensions` (lower case, no dots) only files whose extension, lower-cased, is
// in it. None when `root` is missing, not a folder, or cannot be read. `refuseFolder`, when
// set, is asked about each sub-folder before it is opened (tests make one unreadable).
std::optional<FolderListing> listFolder(const std::filesystem::path& root, const std::set<std::string>& extensions,
                                        const std::function<bool(const std::string&)>& refuseFolder = {});

// Whether `folder` is there, is a folder and its entries can be read: an unmounted share's
// mount point may be missing or refuse listing.
bool canListFolder(const std::filesystem::path& folder);

}  // namespace mevo
