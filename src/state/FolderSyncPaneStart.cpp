/*
 * Gathers the starting values of the folder sync pane and converts its interval between the stored
 * number and the field's text. Both directions share the lower limit of 10 but treat zero and
 * below differently: a stored 0 is shown as 60, while a typed 0 is stored as 10.
 */
#include "state/FolderSyncPaneStart.h"

#include <algorithm>

#include "platform/NumberText.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"

namespace mevo {

FolderSyncPaneStart FolderSyncPaneStart::read(const AppSettings& settings, const BookmarkService* bookmarks) {
    namespace catalogue = settings_catalogue;
    FolderSyncPaneStart start;
    start.enabled = settings.folderSyncEnabled();
    start.sourcePath = settings.folderSyncSourcePath();
    start.destPath = settings.folderSyncDestPath();
    start.reconnectHost = settings.folderSyncReconnectHost();
    start.mode = settings.folderSyncMode();
    // A fraction or a text is no interval: it shows as unset.
    start.intervalText = intervalShown(settings.integerTyped(catalogue::folderSyncIntervalSeconds.key, 0));
    start.extensionsText = settings.folderSyncExtensionsText();
    start.username = settings.folderSyncUsername();
    // No stored password becomes empty text, so the pane cannot tell a missing item from an empty
    // one.
    start.password = settings.secrets().keychainLoad(kFolderSyncPasswordAccount).value_or("");
    // The pointer is tested first, so a null service is never called through.
    start.hasSourceBookmark = bookmarks && bookmarks->hasSyncSourceBookmark();
    start.hasDestBookmark = bookmarks && bookmarks->hasSyncDestBookmark();
    start.cachedHost = settings.folderSyncBonjourCachedHost();
    return start;
}

std::string FolderSyncPaneStart::intervalShown(std::int64_t storedSeconds) {
    if (storedSeconds <= 0) return std::to_string(kUnsetInterval);
    return std::to_string(std::max(storedSeconds, kShortestInterval));
}

std::optional<std::int64_t> FolderSyncPaneStart::intervalToStore(std::string_view typed) {
    const auto number = integerFromString(typed);
    if (!number) return std::nullopt;
    // Typed 5 stores 10 and typed 45 stays 45.
    return std::max(*number, kShortestInterval);
}

}  // namespace mevo
