/*
 * Asks for a folder and stores access to it as a bookmark. The panels run on the UI thread, while
 * withBookmarks carries the storing to the main loop by way of a background task and brings back a
 * bool. saveFolderGrant and saveDesktopBookmark both go through it, differing in the key and in
 * the Desktop being resolved afterwards. grantFolderAccess stores nothing itself: its caller gets
 * the path and decides.
 */
#include "ui/settings/FolderGrants.h"


#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "services/credentials/CredentialManager.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "ui/common/BackgroundTask.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

FolderChooser workFolderChooser() {
    return {.title = QObject::tr("Select the folder to grant access"),
            .message = {},
            .acceptLabel = QObject::tr("Grant Access"),
            .startFolder = {},
            .canCreateFolders = true};
}

FolderChooser desktopFolderChooser(const AppPaths& paths) {
    return {.title = QObject::tr("Select your Desktop folder to allow credential file scanning"),
            .message = {},
            .acceptLabel = QObject::tr("Grant Access"),
            .startFolder = CredentialManager::defaultDesktopURL(paths),
            .canCreateFolders = false};
}

void grantFolderAccess(QWidget* parent, const SettingsPaneContext& context,
                       const std::function<void(std::filesystem::path)>& picked) {
    if (!context.context->dialogs) return;
    const auto folder = context.context->dialogs->chooseFolder(parent, workFolderChooser());
    // Both a cancelled panel and an empty path leave the callback uncalled, so callers need no
    // check for an empty folder.
    if (folder && !folder->empty()) picked(*folder);
}

void withBookmarks(QObject* view, const SettingsPaneContext& context, std::function<bool(BookmarkService&)> work,
                   std::function<void(bool)> done) {
    const auto& services = context.context->services;
    auto* tasks = context.context->tasks;
    // When a needed service is absent, done(false) runs at once, before this function returns;
    // otherwise the answer comes later from the task.
    if (!tasks || !services.mainLoop || !services.bookmarks) {
        done(false);
        return;
    }
    tasks->run(
        view,
        [loop = services.mainLoop, bookmarks = services.bookmarks, work = std::move(work)] {
            try {
                // The call blocks the background thread until the main loop has run the work. That
                // wait is what lets the inner lambda capture by reference: work and bookmarks
                // outlive it.
                return loop->call([&] { return work(*bookmarks); });
            } catch (const MainLoopStopped&) {
                return false;  // quitting
            }
        },
        std::move(done));
}

void saveFolderGrant(QObject* view, const SettingsPaneContext& context, std::filesystem::path folder, std::string key,
                     std::function<void(bool saved)> done) {
    withBookmarks(
        view, context,
        [folder = std::move(folder), key = std::move(key)](BookmarkService& bookmarks) {
            return bookmarks.saveBookmark(folder, key);
        },
        std::move(done));
}

// Every early exit answers false, so a caller waiting for done is not left hanging.
void saveDesktopBookmark(QWidget* parent, const SettingsPaneContext& context, std::function<void(bool granted)> done) {
    const auto& services = context.context->services;
    if (!context.context->dialogs || !services.settings) {
        done(false);
        return;
    }
    const auto folder = context.context->dialogs->chooseFolder(parent, desktopFolderChooser(services.settings->paths()));
    if (!folder || folder->empty()) {
        done(false);
        return;
    }
    // Resolved at once: the credentials scan reads the remembered Desktop at each pass.
    withBookmarks(
        parent, context,
        [folder = *folder](BookmarkService& bookmarks) {
            // A refused grant ends here, leaving the remembered Desktop unresolved and giving the
            // caller false.
            if (!bookmarks.saveBookmark(folder, BookmarkService::kDesktopFolderBookmark)) return false;
            bookmarks.resolveDesktopFolder();
            return true;
        },
        [done = std::move(done)](bool saved) {
            if (saved) logInfo("CREDENTIALS: Desktop access granted and bookmarked");
            done(saved);
        });
}

void grantDesktopAccess(QWidget* parent, const SettingsPaneContext& context, std::function<void(bool granted)> done) {
    // A chosen folder's access lives in the stored grant alone: nothing else to end here.
    saveDesktopBookmark(parent, context, std::move(done));
}

}  // namespace mevo
