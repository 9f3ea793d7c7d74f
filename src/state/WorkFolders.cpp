#include "state/WorkFolders.h"

#include <unistd.h>

#include <optional>
#include <system_error>

#include "state/AppSettings.h"
#include "state/BookmarkService.h"

namespace mevo {

WorkFolders WorkFolders::resolve(const AppSettings& settings, const BookmarkService* grants) {
    const auto folder = [&](std::optional<std::filesystem::path> granted, const std::string& path) {
        return granted ? std::move(*granted) : settings.paths().mapPlatformPath(path);
    };
    return {folder(grants ? grants->zemaBaseURL() : std::nullopt, settings.zemaBasePath()),
            folder(grants ? grants->imagesFolderURL() : std::nullopt, settings.imagesFolderPath()),
            folder(grants ? grants->kioskBaseURL() : std::nullopt, settings.kioskBasePath())};
}

bool WorkFolders::isReadableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

}  // namespace mevo
