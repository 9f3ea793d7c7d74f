#pragma once

#include <filesystem>
#include <vector>

#include "platform/Clock.h"

namespace mevo {

// Where writes interrupted by a crash or a power cut can leave files behind.
struct LeftoverFolders {
    // Folders only this program writes (settings, data, state, the derivative cache): its own
    // hidden temp files ".<name>.XXXXXX" are searched for at any depth.
    std::vector<std::filesystem::path> ownFolders;
    // Shared with photographers' tools: only the job writer's "._zema_tmp_*" photos and the
    // temp files of ".kioskedits" are ours; any other dot-file may be a transfer in progress.
    std::filesystem::path images;
    // Job folders "<stamp>.zemajob" without job.xml were never finished; remote orders'
    // hidden staging folders here were cut short.
    std::filesystem::path jobsPending;
    // Where remote jobs go when set apart from jobsPending: its staging folders only.
    std::filesystem::path fulfillment;
    // Shared with staff (the Themes folder, the media library): only the program's own
    // hidden temp names (platform/TempNames.h), files or copied folder trees, at any depth.
    std::vector<std::filesystem::path> sharedFolders;
    // The user's temp folder: "ThemeImport-<UUID>" working folders of earlier versions.
    std::filesystem::path temp;
    // The theme store's root (the kiosk folder): a theme import's hidden
    // ".ThemeImport-<UUID>" working folders, kept on the theme volume under its floor.
    std::filesystem::path themeRoot;
};

// Removes what interrupted writes left, logging one INFO line per removal that names it and
// why. Temp files and folders (remote downloads in the dated image folders among them) must
// be older than a minute, and unfinished job folders, staging and import folders older than ten,
// so nothing another process is writing right now is taken. A job folder with job.xml is
// never touched, nor is anything a link leads to. Run at launch, before the server starts.
void removeLeftovers(const LeftoverFolders& folders, Clock::TimePoint now);

}  // namespace mevo
