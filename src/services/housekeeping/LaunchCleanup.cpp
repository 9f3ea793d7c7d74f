/*
 * Deletes temp files, staging folders and unfinished job folders that a cut-short write left on
 * disk. The passes share one shape: list candidates by name and type without following links, keep
 * those whose modification time is old enough, then remove and log them. A list is complete before
 * anything on it is removed, so no directory walk meets entries vanishing under it. Filesystem
 * errors are not reported; an entry that cannot be read is left alone.
 */
#include "services/housekeeping/LaunchCleanup.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/Log.h"
#include "platform/TempNames.h"
#include "services/remoteprint/RemotePrintNames.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::minutes kTempFileAge{1};
constexpr std::chrono::minutes kJobFolderAge{10};

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// "yyyy-MM-dd_HH-mm-ss.SSS.zemajob"
bool isJobFolderName(std::string_view name) {
    // A '0' stands for any digit and the rest must match exactly. Only the shape is checked, so
    // "9999-99-99_99-99-99.999.zemajob" passes too.
    constexpr std::string_view kPattern = "0000-00-00_00-00-00.000.zemajob";
    if (name.size() != kPattern.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (kPattern[i] == '0' ? !isDigits(name.substr(i, 1)) : name[i] != kPattern[i]) return false;
    }
    return true;
}

// lstat reads the time of a link itself, not of its target; nullopt when the path cannot be looked
// at.
std::optional<Clock::TimePoint> modificationTime(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    using namespace std::chrono;
    return Clock::TimePoint(
        duration_cast<Clock::TimePoint::duration>(seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec)));
}

// Strictly older: with a one-minute age, a file changed 60 s ago stays and one changed 61 s ago
// goes. An unknown time, or one in the future, counts as not old, so doubt keeps the file.
bool olderThan(const fs::path& path, Clock::TimePoint now, std::chrono::system_clock::duration age) {
    const auto modified = modificationTime(path);
    return modified && now - *modified > age;
}

void removeLogged(const fs::path& path, const std::string& why) {
    std::error_code error;
    // remove_all gives 0 when the path was already gone and a huge value on failure, so both
    // checks are needed before a removal may be logged.
    if (fs::remove_all(path, error) == 0 || error) return;
    logInfo("CLEANUP removed " + path.string() + " (" + why + ")");
}

// Entries at any depth below `folder` that `wanted` picks by name and type (regular files and
// folders only: links are neither followed nor taken); a folder picked is taken whole.
template <typename Wanted>
std::vector<fs::path> entriesBelow(const fs::path& folder, Wanted wanted) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return found;
    for (const fs::recursive_directory_iterator end; entries != end;) {
        // Kept apart from `error` so that one entry whose type cannot be read is skipped without
        // ending the walk.
        std::error_code statusError;
        const auto status = entries->symlink_status(statusError);
        if (!statusError && (fs::is_regular_file(status) || fs::is_directory(status)) &&
            wanted(entries->path().filename().string(), status)) {
            found.push_back(entries->path());
            // Its contents go with it, so listing them as well would only add paths already gone
            // by their turn.
            if (fs::is_directory(status)) entries.disable_recursion_pending();
        }
        entries.increment(error);
        // A failed step ends the walk; what was found up to then is still returned.
        if (error) break;
    }
    return found;
}

// Regular files below `folder` whose names pass `wanted`.
template <typename Wanted>
std::vector<fs::path> filesBelow(const fs::path& folder, Wanted wanted) {
    // Folders are refused here, so the walk goes on into them instead of taking them whole.
    return entriesBelow(folder,
                        [&](const std::string& name, fs::file_status status) { return fs::is_regular_file(status) && wanted(name); });
}

void removeOldFiles(const std::vector<fs::path>& files, Clock::TimePoint now, const std::string& why) {
    for (const auto& file : files) {
        if (olderThan(file, now, kTempFileAge)) removeLogged(file, why);
    }
}

bool isRemoteDownload(std::string_view name) {
    return name.starts_with(kRemoteDownloadPrefix) && name.ends_with(kRemoteDownloadSuffix);
}

// The entries directly inside `folder` (links never followed) that `wanted` picks.
template <typename Wanted>
std::vector<fs::path> entriesIn(const fs::path& folder, Wanted wanted) {
    std::vector<fs::path> found;
    std::error_code error;
    // A folder that is missing or cannot be opened sets `error` at once, which gives an empty
    // list.
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        std::error_code statusError;
        // The link check comes first because the entry's own file and folder tests follow links.
        if (!entries->is_symlink(statusError) && wanted(*entries)) found.push_back(entries->path());
    }
    return found;
}

// Regular files directly inside `folder` whose names pass `wanted`.
template <typename Wanted>
std::vector<fs::path> filesIn(const fs::path& folder, Wanted wanted) {
    return entriesIn(folder, [&](const fs::directory_entry& entry) {
        std::error_code error;
        return entry.is_regular_file(error) && wanted(entry.path().filename().string());
    });
}

void removeStagingFolders(const fs::path& folder, Clock::TimePoint now) {
    const auto staging = entriesIn(folder, [](const fs::directory_entry& entry) {
        std::error_code error;
        return entry.is_directory(error) && entry.path().filename().string().starts_with(kRemoteStagingPrefix);
    });
    for (const auto& path : staging) {
        if (olderThan(path, now, kJobFolderAge)) removeLogged(path, "a remote order's staging folder, never finished");
    }
}

// Downloads land in the dated folders directly inside the images folder.
void removeRemoteDownloads(const fs::path& images, Clock::TimePoint now) {
    // Real folders are looked into whatever their name; files deeper than one level down are not
    // reached.
    const auto dated = entriesIn(images, [](const fs::directory_entry& entry) {
        std::error_code error;
        return entry.is_directory(error);
    });
    for (const auto& folder : dated) {
        removeOldFiles(filesIn(folder, isRemoteDownload), now, "an interrupted remote image download");
    }
}

void removeThemeImports(const fs::path& folder, std::string_view prefix, Clock::TimePoint now) {
    const auto imports = entriesIn(folder, [prefix](const fs::directory_entry& entry) {
        std::error_code error;
        return entry.is_directory(error) && entry.path().filename().string().starts_with(prefix);
    });
    for (const auto& path : imports) {
        if (olderThan(path, now, kJobFolderAge)) removeLogged(path, "a theme import's working folder, never finished");
    }
}

}  // namespace

// Runs the passes in turn, all measuring age against the one `now`. An empty single path skips its
// passes, which matters for `images`: without the check, ".kioskedits" would be looked for in the
// current directory.
void removeLeftovers(const LeftoverFolders& folders, Clock::TimePoint now) {
    for (const auto& folder : folders.ownFolders) {
        removeOldFiles(filesBelow(folder, isAtomicWriteTempName), now, "an interrupted save");
    }
    if (!folders.images.empty()) {
        // Searched at any depth, while the two passes after it look only at fixed levels.
        removeOldFiles(filesBelow(folders.images, [](const std::string& name) { return name.starts_with("._zema_tmp_"); }),
                       now, "an interrupted job's edited photo");
        removeOldFiles(filesIn(folders.images / ".kioskedits", isAtomicWriteTempName), now,
                       "an interrupted kiosk composite save");
        removeRemoteDownloads(folders.images, now);
    }
    for (const auto& folder : folders.sharedFolders) {
        // The type is ignored, so a matching folder is taken whole, judged by its own modification
        // time.
        removeOldFiles(entriesBelow(folder, [](const std::string& name, fs::file_status) { return isOwnTempName(name); }),
                       now, "an interrupted save or copy");
    }
    if (!folders.temp.empty()) removeThemeImports(folders.temp, "ThemeImport-", now);
    if (!folders.themeRoot.empty()) removeThemeImports(folders.themeRoot, ".ThemeImport-", now);
    for (const auto& folder : {folders.jobsPending, folders.fulfillment}) {
        if (!folder.empty()) removeStagingFolders(folder, now);
    }
    if (!folders.jobsPending.empty()) {
        std::vector<fs::path> unfinished;
        std::error_code error;
        for (fs::directory_iterator entries(folders.jobsPending, error), end; !error && entries != end;
             entries.increment(error)) {
            std::error_code statusError;
            const auto& path = entries->path();
            if (!isJobFolderName(path.filename().string()) || entries->is_symlink(statusError) ||
                !entries->is_directory(statusError)) {
                continue;
            }
            // Only a job.xml that is surely absent counts; one that cannot be looked at may exist.
            if (fs::symlink_status(path / "job.xml", statusError).type() != fs::file_type::not_found) continue;
            // The folder's own time counts: creating or removing an entry directly inside renews
            // it, so a job folder still receiving files stays.
            if (olderThan(path, now, kJobFolderAge)) unfinished.push_back(path);
        }
        for (const auto& path : unfinished) removeLogged(path, "a job folder without job.xml, never finished");
    }
}

}  // namespace mevo
