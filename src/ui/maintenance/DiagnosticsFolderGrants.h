#pragma once

#include <filesystem>
#include <optional>

#include "platform/AppPaths.h"
#include "ui/common/DialogPresenter.h"

namespace mevo {

class BookmarkService;
class MainLoop;

// The folders staff pick in "Grant Folder Access…", each absent when its panel was cancelled.
struct FolderGrantChoice {
    std::optional<std::filesystem::path> shareFolder;
    std::optional<std::filesystem::path> logsFolder;
    bool empty() const { return !shareFolder && !logsFolder; }
};

// Which grants were stored.
struct FolderGrantsSaved {
    bool shareFolder = false;
    bool logsFolder = false;
};

// Where each panel opens: the usual share and logs folders, each only when it exists. Looks
// at the disk: call off the UI thread.
struct FolderGrantStarts {
    std::filesystem::path shareFolder;
    std::filesystem::path logsFolder;
    static FolderGrantStarts find(const AppPaths& paths);
};

FolderChooser shareFolderChooser(const std::filesystem::path& start);
FolderChooser logsFolderChooser(const std::filesystem::path& start);

// Stores each chosen folder under its bookmark key, on the main loop where the bookmark
// service lives. Waits for the main loop: call off the UI thread.
FolderGrantsSaved saveFolderGrants(MainLoop& loop, BookmarkService& bookmarks, const FolderGrantChoice& choice);

}  // namespace mevo
