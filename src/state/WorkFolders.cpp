/*
 * Picks the base, images and kiosk folders from grants and settings, then vets the kiosk folder
 * alone. Nothing is cached, so a caller sees a changed grant or setting only by resolving again.
 * Whether a folder can be listed is a separate question, which resolve() leaves to its caller.
 */
#include "state/WorkFolders.h"

#include <unistd.h>

#include <optional>
#include <system_error>

#include "platform/Log.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/KioskFolderRule.h"

namespace mevo {

WorkFolders WorkFolders::resolve(const AppSettings& settings, const BookmarkService* grants) {
    // A granted folder is used as it is; only a path from the settings goes through
    // mapPlatformPath().
    const auto folder = [&](std::optional<std::filesystem::path> granted, const std::string& path) {
        return granted ? std::move(*granted) : settings.paths().mapPlatformPath(path);
    };
    WorkFolders folders{folder(grants ? grants->zemaBaseURL() : std::nullopt, settings.zemaBasePath()),
                        folder(grants ? grants->imagesFolderURL() : std::nullopt, settings.imagesFolderPath()),
                        folder(grants ? grants->kioskBaseURL() : std::nullopt, settings.kioskBasePath())};
    // A settings file or grant edited by hand is not a choice made through the checks: kiosks
    // would read whatever it names.
    if (const auto refused = kioskFolderRefusal(folders.kiosk, settings.paths())) {
        logError("FOLDERS the kiosk folder is not used", *refused);
        folders.kiosk = settings.paths().defaultKioskFolder();
    }
    return folders;
}

bool WorkFolders::isReadableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload turns a failed lookup into false instead of an exception. On a
    // directory X_OK is the right to enter it, without which its files could not be opened.
    return !folder.empty() && std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

}  // namespace mevo
