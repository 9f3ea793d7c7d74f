#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/FolderSyncMode.h"

namespace mevo {

class AppSettings;
class BookmarkService;

// What the folder sync pane opens with: the stored settings, the share password and which
// folders are granted, each read once. Reads the secret store: call off the UI thread.
struct FolderSyncPaneStart {
    bool enabled = false;
    std::string sourcePath;
    std::string destPath;
    std::string reconnectHost;
    FolderSyncMode mode = FolderSyncMode::update;
    std::string intervalText = "60";
    std::string extensionsText;
    std::string username;
    std::string password;
    bool hasSourceBookmark = false;
    bool hasDestBookmark = false;
    std::string cachedHost;

    // `bookmarks` null: no folder counts as granted.
    static FolderSyncPaneStart read(const AppSettings& settings, const BookmarkService* bookmarks);

    // The interval field's text for the stored whole number of seconds (0 when missing or not
    // a whole number): "60" for 0 or less, "10" for 1 to 10, else the number. The pane never
    // shows what the coordinator would not wait.
    static std::string intervalShown(std::int64_t storedSeconds);
    // What a typed interval stores: none for text that is not one whole number (nothing is
    // written then), else the number raised to at least 10.
    static std::optional<std::int64_t> intervalToStore(std::string_view typed);

    static constexpr std::int64_t kShortestInterval = 10;
    static constexpr std::int64_t kUnsetInterval = 60;
};

}  // namespace mevo
