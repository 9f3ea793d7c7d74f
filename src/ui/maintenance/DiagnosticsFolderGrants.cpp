/*
 * Supplies the steps of granting folder access: where the panels open, what they say, and how the
 * picks are stored. The caller finds the starts, shows a panel for each folder, then hands both
 * answers to saveFolderGrants().
 */
#include "ui/maintenance/DiagnosticsFolderGrants.h"

#include <QObject>
#include <system_error>

#include "platform/MainLoop.h"
#include "services/housekeeping/FileProbes.h"
#include "state/BookmarkService.h"

namespace mevo {
namespace {

std::filesystem::path ifFolder(const std::filesystem::path& folder) {
    // With an error_code a failed lookup gives false instead of throwing, so an unreadable folder
    // ends up as an empty path, just like a missing one.
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path();
}

}  // namespace

FolderGrantStarts FolderGrantStarts::find(const AppPaths& paths) {
    const auto roots = DiagnosticsRoots::standard(paths);
    return {ifFolder(roots.shareFolder), ifFolder(roots.logsFolder)};
}

FolderChooser shareFolderChooser(const std::filesystem::path& start) {
    return {QObject::tr("Grant Access \u2014 ZEMA Share Folder"),
            QObject::tr("Select the ZEMA OS X Share Folder so Mevo can read the Spoolwick job folders."),
            QObject::tr("Grant Access"), start, false};
}

FolderChooser logsFolderChooser(const std::filesystem::path& start) {
    return {QObject::tr("Grant Access \u2014 ZEMA Logs Folder"),
            QObject::tr("Select the ZEMA logs folder so Mevo can read the Rendex and Spoolwick logs."),
            QObject::tr("Grant Access"), start, false};
}

FolderGrantsSaved saveFolderGrants(MainLoop& loop, BookmarkService& bookmarks, const FolderGrantChoice& choice) {
    try {
        // Capturing by reference works because call() waits for the result, which keeps choice
        // alive until the lambda has finished.
        return loop.call([&] {
            FolderGrantsSaved saved;
            // The two folders are independent: one that was not picked keeps its false and does
            // not stop the other.
            if (choice.shareFolder) {
                saved.shareFolder = bookmarks.saveBookmark(*choice.shareFolder, BookmarkService::kShareFolderBookmark);
            }
            if (choice.logsFolder) {
                saved.logsFolder = bookmarks.saveBookmark(*choice.logsFolder, BookmarkService::kZemaLogsBookmark);
            }
            return saved;
        });
    } catch (const MainLoopStopped&) {
        return {};  // quitting: nothing was stored
    }
}

}  // namespace mevo
