#pragma once

#include <filesystem>

namespace mevo {

class AppSettings;
class BookmarkService;

// The folders the services work in. Each is the folder staff granted when its grant
// resolved, else the path in its setting (a platform path mapped to this machine), else
// that setting's default. `grants` null means no folder was granted. A kiosk folder that
// kioskFolderRefusal refuses is replaced by the default, with an ERROR line.
struct WorkFolders {
    std::filesystem::path base;
    std::filesystem::path images;
    std::filesystem::path kiosk;

    static WorkFolders resolve(const AppSettings& settings, const BookmarkService* grants);
    // Linux has no grants to ask for: a folder that exists and this program may list is as
    // good as a granted one.
    static bool isReadableFolder(const std::filesystem::path& folder);
};

}  // namespace mevo
