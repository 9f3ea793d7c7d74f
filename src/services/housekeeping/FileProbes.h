#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "models/DiagnosticsReport.h"
#include "platform/AppPaths.h"

namespace mevo {

class BookmarkService;

// The folders under which the sibling applications keep what the probes read.
struct DiagnosticsRoots {
    std::filesystem::path logsFolder;     // their logs: "$XDG_STATE_HOME/Zema"
    std::filesystem::path backlogFolder;  // jobs waiting to be processed: "$HOME/Corvanta/ZEMA/Jobs/Pending"
    std::filesystem::path shareFolder;    // their shared folder, at the path they use themselves

    static DiagnosticsRoots standard(const AppPaths& paths);
};

// The standard roots, with a folder staff granted for the logs (zemaLogsBookmark) or the
// share folder (shareFolderBookmark) in place of that root. Runs on the main loop, where
// the bookmark service lives.
DiagnosticsRoots grantedDiagnosticsRoots(BookmarkService& bookmarks, const AppPaths& paths);

// Why a probe could not read its path, for staff.
std::string failureText(std::error_code error);

// Reads paths the way the probes do. `open` is the system's open(2) unless a test needs a
// refusal that a root user would never get.
class FileProber {
public:
    using Open = std::function<int(const char* path, int flags)>;
    explicit FileProber(Open open = nullptr);

    // A folder: its entries one level deep, counting those not starting with "."; a file: at
    // most 1024 bytes read, then its size. Never fails: a path that cannot be read gives
    // `accessible` false and failureText.
    diagnostics::FileProbe probeFile(const std::string& label, const std::filesystem::path& path, bool isDirectory) const;
    // The five probes, in report order.
    std::vector<diagnostics::FileProbe> probeFiles(const DiagnosticsRoots& roots) const;

private:
    Open open_;
};

}  // namespace mevo
