/*
 * Tests whether given files and folders can really be read, by opening and reading them rather
 * than looking at permission bits. The roots are worked out first, from standard locations or
 * granted folders, and the prober then builds its fixed list of paths under them. Each probe ends
 * either with a failure text made from errno or with a short description of what was read. Both
 * the descriptor and the directory stream are closed by their owners on every return path.
 */
#include "services/housekeeping/FileProbes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/FileDescriptor.h"
#include "services/housekeeping/ByteCountText.h"
#include "state/BookmarkService.h"

namespace mevo {
namespace {

// Enough to prove a file can be read; a probe never reads more.
constexpr std::size_t kSampleBytes = 1024;

constexpr const char* kShareFolder = "/Applications/ZEMA OS X Share Folder";

// Must be called straight after the failing call, since later library calls may overwrite errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

std::string itemsText(std::int64_t count) {
    return "readable \u2014 " + std::to_string(count) + (count == 1 ? " item" : " items");
}

}  // namespace

DiagnosticsRoots DiagnosticsRoots::standard(const AppPaths& paths) {
    return {paths.mapPlatformPath("~/Library/Logs/Zema"), paths.mapPlatformPath("/Users/Shared/Corvanta/ZEMA/Jobs/Pending"),
            paths.mapPlatformPath(kShareFolder)};
}

DiagnosticsRoots grantedDiagnosticsRoots(BookmarkService& bookmarks, const AppPaths& paths) {
    auto roots = DiagnosticsRoots::standard(paths);
    // Each root is replaced on its own, so one granted folder works without the other; the backlog
    // folder always keeps its standard path.
    if (auto logs = bookmarks.resolve(BookmarkService::kZemaLogsBookmark)) roots.logsFolder = std::move(*logs);
    if (auto share = bookmarks.resolve(BookmarkService::kShareFolderBookmark)) roots.shareFolder = std::move(*share);
    return roots;
}

std::string failureText(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        // A missing path and one hidden by access rules can look alike, so the text leaves both
        // open.
        return "not found (or access denied \u2014 grant the folder to be sure)";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "permission denied \u2014 grant folder access";
    }
    return error.message();
}

FileProber::FileProber(Open open) : open_(std::move(open)) {
    if (!open_) open_ = [](const char* path, int flags) { return ::open(path, flags); };
}

diagnostics::FileProbe FileProber::probeFile(const std::string& label, const std::filesystem::path& path,
                                             bool isDirectory) const {
    diagnostics::FileProbe probe{label, path.string(), isDirectory, false, "", std::nullopt};
    // Returns a copy of the probe with `accessible` still false, because each failing step comes
    // before the line that sets it. The error is read as the argument, before leaving the scope
    // closes the descriptor and could change errno.
    const auto fail = [&](std::error_code error) {
        probe.detail = failureText(error);
        return probe;
    };
    if (isDirectory) {
        FileDescriptor fd(open_(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd) return fail(lastError());
        std::unique_ptr<DIR, DirectoryCloser> directory(::fdopendir(fd.get()));
        if (!directory) return fail(lastError());
        // closedir also closes the descriptor, so keeping it here as well would close it twice,
        // possibly hitting a number another thread has since reused.
        fd.release();  // the directory stream owns it now
        std::int64_t count = 0;
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // has to be zero before the loop.
        errno = 0;
        while (const auto* entry = ::readdir(directory.get())) {
            // Skips "." and ".." along with hidden entries, so an empty folder counts 0 items.
            if (entry->d_name[0] != '.') ++count;
        }
        if (errno != 0) return fail(lastError());
        probe.accessible = true;
        probe.itemCount = count;
        probe.detail = itemsText(count);
        return probe;
    }
    FileDescriptor fd(open_(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail(lastError());
    char sample[kSampleBytes];
    // Opening alone is not proof: a folder opens read-only here, but read then fails with EISDIR.
    // An empty file gives 0, which counts as readable.
    const auto sampled = ::read(fd.get(), sample, sizeof(sample));
    if (sampled < 0) return fail(lastError());
    probe.accessible = true;
    struct stat status {};
    // Asks the open descriptor rather than the path, so the size belongs to the file just read
    // even if the path was replaced meanwhile. If this fails, the file still counts as readable
    // and the sampled byte count stands in for the size.
    if (::fstat(fd.get(), &status) == 0) {
        probe.detail = "readable \u2014 " + byteCountText(static_cast<std::uint64_t>(status.st_size));
    } else {
        probe.detail = "readable \u2014 " + std::to_string(sampled) + " bytes sampled";
    }
    return probe;
}

std::vector<diagnostics::FileProbe> FileProber::probeFiles(const DiagnosticsRoots& roots) const {
    const auto spoolwick = roots.shareFolder / "Zema-Spoolwick Folder";
    // A braced list is evaluated left to right, so the probes run one after another and a slow
    // path delays those below it.
    return {
        probeFile("Rendex log", roots.logsFolder / "ZEMA-Rendex.log", false),
        probeFile("Spoolwick log", roots.logsFolder / "Zema-Spoolwick.log", false),
        probeFile(std::string(diagnostics::kRendexBacklogProbeLabel), roots.backlogFolder, true),
        probeFile(std::string(diagnostics::kSpoolwickQueueProbeLabel), spoolwick / "Jobs To Be Printed---NEW", true),
        probeFile("Spoolwick queue \u2014 printed", spoolwick / "Jobs Printed---NEW", true),
    };
}

}  // namespace mevo
