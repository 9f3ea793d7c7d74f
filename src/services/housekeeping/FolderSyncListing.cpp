/*
 * Walks a folder tree depth first and collects its regular files with size and modification time.
 * listFolder opens the root and hands it to a Walk, whose visit and enter call each other for each
 * level and add to one shared listing. Sub-folders are opened relative to their parent's
 * descriptor, not by full path. A folder that cannot be entered is recorded and the walk goes on,
 * so callers must check unreadableFolders before treating an absent file as gone.
 */
#include "services/housekeeping/FolderSyncListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/FileDescriptor.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

// Deeper trees are not photo folders; each level holds one open descriptor.
constexpr int kMaxDepth = 64;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Takes what follows the last dot: "a.tar.GZ" gives "gz", while "photo." and "photo" both give an
// empty string.
std::string lowerExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    const std::string_view extension = name.substr(dot + 1);
    const bool ascii = std::all_of(extension.begin(), extension.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) return unicode::toLower(extension);
    std::string lower(extension);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

Clock::TimePoint modifiedTime(const struct stat& info) {
    const auto sinceEpoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Clock::TimePoint(std::chrono::duration_cast<Clock::TimePoint::duration>(sinceEpoch));
}

// Holds references to the extensions and the callback, so it must not outlive the arguments it was
// built from.
class Walk {
public:
    Walk(const std::set<std::string>& extensions, const std::function<bool(const std::string&)>& refuseFolder)
        : extensions_(extensions), refuseFolder_(refuseFolder) {}

    // Takes ownership of `folderFd`. `prefix` is the folder's relative path plus "/", or
    // empty for the root.
    void visit(FileDescriptor folderFd, const std::string& prefix, int depth) {
        // fdopendir owns the descriptor only when it succeeds. Releasing before that would leak it
        // on failure, and not releasing afterwards would close it twice.
        DirHandle dir(::fdopendir(folderFd.get()));
        if (!dir) {
            noteUnreadable(prefix);
            return;
        }
        folderFd.release();
        const int fd = ::dirfd(dir.get());
        for (;;) {
            // readdir returns null both at the end and on an error, and leaves errno alone at the
            // end, so it has to be cleared before each call to tell the two apart.
            errno = 0;
            const dirent* item = ::readdir(dir.get());
            if (!item) {
                if (errno != 0) noteUnreadable(prefix);
                return;
            }
            const std::string_view name(item->d_name);
            // This also drops "." and "..", without which the walk would enter itself and its
            // parent.
            if (name.empty() || name.front() == '.') continue;
            if (item->d_type == DT_DIR) {
                enter(fd, name, prefix, depth);
                continue;
            }
            // Some file systems report no type. Those entries go on to fstatat, which decides
            // between folder and file without following a link.
            if (item->d_type != DT_REG && item->d_type != DT_UNKNOWN) continue;
            struct stat info {};
            if (::fstatat(fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(info.st_mode)) {
                enter(fd, name, prefix, depth);
            } else if (S_ISREG(info.st_mode)) {
                if (!extensions_.empty() && !extensions_.contains(lowerExtension(name))) continue;
                listing.entries.push_back({prefix + std::string(name), static_cast<std::int64_t>(info.st_size), modifiedTime(info)});
            }
        }
    }

    FolderListing listing;

private:
    void enter(int parentFd, std::string_view name, const std::string& prefix, int depth) {
        const std::string relative = prefix + std::string(name);
        // The root is at depth 0, so a folder 64 levels below it is still read and one at level 65
        // is recorded as unreadable.
        if (depth >= kMaxDepth || (refuseFolder_ && refuseFolder_(relative))) {
            listing.unreadableFolders.push_back(relative);
            return;
        }
        // For the prefix "2024/" and the name "trip" this points at "trip" inside "2024/trip",
        // which gives openat a null-terminated name that a string_view does not promise.
        FileDescriptor child(::openat(parentFd, relative.c_str() + prefix.size(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child) {
            listing.unreadableFolders.push_back(relative);
            return;
        }
        visit(std::move(child), relative + "/", depth + 1);
    }

    void noteUnreadable(const std::string& prefix) {
        // "2024/trip/" is recorded as "2024/trip", and the root, whose prefix is empty, as ".".
        listing.unreadableFolders.push_back(prefix.empty() ? std::string(".") : prefix.substr(0, prefix.size() - 1));
    }

    const std::set<std::string>& extensions_;
    const std::function<bool(const std::string&)>& refuseFolder_;
};

}  // namespace

bool canListFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return false;
    DirHandle dir(::fdopendir(fd.get()));
    if (!dir) return false;
    fd.release();
    errno = 0;
    // A null entry with errno still 0 means the folder was read to its end, so having no entries
    // counts as listable.
    return ::readdir(dir.get()) != nullptr || errno == 0;
}

std::optional<FolderListing> listFolder(const std::filesystem::path& root, const std::set<std::string>& extensions,
                                        const std::function<bool(const std::string&)>& refuseFolder) {
    // Opened without O_NOFOLLOW, unlike the sub-folders: the root itself may be a link.
    FileDescriptor rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) return std::nullopt;
    Walk walk(extensions, refuseFolder);
    walk.visit(std::move(rootFd), "", 0);
    // The root itself unreadable (its entries could not be read at all) is not a listing.
    if (!walk.listing.unreadableFolders.empty() && walk.listing.unreadableFolders.front() == "." &&
        walk.listing.entries.empty()) {
        return std::nullopt;
    }
    // A root whose reading broke off after some files were found still gives a listing, with "."
    // among its unreadable folders.
    return std::move(walk.listing);
}

}  // namespace mevo
