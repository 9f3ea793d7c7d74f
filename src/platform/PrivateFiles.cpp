/*
 * Creates files and folders for the owner alone and takes group and other permissions off existing
 * ones. An existing path is opened first, then checked and changed through its descriptor, so both
 * steps concern the same object even if the name is replaced meanwhile. Failures come back as
 * text; nullopt means success.
 */
#include "platform/PrivateFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include "platform/FileDescriptor.h"

namespace mevo {
namespace {

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kGroupAndOthers = 077;

// Call it straight after the failed call, before another one changes errno.
std::string systemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Takes group and other permissions off an open file or folder, keeping the owner's.
std::optional<std::string> tighten(int fd, const std::filesystem::path& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return systemError("cannot inspect", path);
    if ((status.st_mode & kGroupAndOthers) == 0) return std::nullopt;
    // The mask also keeps the set-id and sticky bits: 0755 becomes 0700, 0644 becomes 0600.
    if (::fchmod(fd, status.st_mode & 07700) != 0) return systemError("cannot restrict", path);
    return std::nullopt;
}

// A file is opened with O_NOFOLLOW only: a folder where a file belongs is refused, not
// changed.
std::optional<std::string> openAndTighten(const std::filesystem::path& path, int flags) {
    // O_NONBLOCK keeps the open from hanging on a FIFO before its type is checked.
    FileDescriptor fd(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return systemError("cannot open", path);
    if ((flags & O_DIRECTORY) == 0) {
        struct stat status {};
        // A failed fstat is passed over here because tighten repeats it and reports the error.
        if (::fstat(fd.get(), &status) == 0 && !S_ISREG(status.st_mode)) return "not a regular file: " + path.string();
    }
    return tighten(fd.get(), path);
}

}  // namespace

std::optional<std::string> createPrivateFolders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    // Collects the deepest folder first: with only /a present, /a/b/c gives /a/b/c, then /a/b. The
    // loop below runs backwards so parents are made first.
    for (auto at = folder; !at.empty() && !std::filesystem::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        // The root is its own parent, so without this the walk could go on forever.
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), kPrivateFolder) != 0) {
            if (errno == EEXIST) continue;  // made meanwhile by someone else
            return systemError("cannot create", *it);
        }
        // Exactly 0700 whatever the umask says.
        if (::chmod(it->c_str(), kPrivateFolder) != 0) return systemError("cannot restrict", *it);
    }
    return std::nullopt;
}

std::optional<std::string> makePrivateFolder(const std::filesystem::path& folder) {
    if (auto failure = createPrivateFolders(folder)) return failure;
    return openAndTighten(folder, O_RDONLY | O_DIRECTORY);
}

std::optional<std::string> makePrivateFile(const std::filesystem::path& file) {
    // O_EXCL joins the existence test and the creation in one step, so only a file made here skips
    // openAndTighten.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile));
    if (fd) {
        if (::fchmod(fd.get(), kPrivateFile) != 0) return systemError("cannot restrict", file);
        return std::nullopt;
    }
    if (errno != EEXIST) return systemError("cannot create", file);
    return openAndTighten(file, O_RDONLY);
}

std::optional<std::string> tightenIfPresent(const std::filesystem::path& file) {
    struct stat status {};
    // lstat looks at a link itself, so a dangling one is refused by the open below, not taken for
    // missing.
    if (::lstat(file.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return systemError("cannot inspect", file);
    }
    return openAndTighten(file, O_RDONLY);
}

}  // namespace mevo
