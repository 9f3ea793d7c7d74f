#include "state/WorkFolders.h"

#include <optional>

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

}  // namespace mevo
