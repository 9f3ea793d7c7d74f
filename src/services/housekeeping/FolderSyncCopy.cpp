/*
 * Moves a single file's bytes into a temporary file and renames that over the target, reporting
 * either a byte count or a reason. copySyncFile does the path checks and opens both ends,
 * copyBytes transfers the data between the two descriptors, and TemporaryFile cleans up on
 * whichever return comes first. The steps are ordered so that the rename comes last, after data
 * and times have been flushed: until then a failure leaves the old target as it was.
 */
#include "services/housekeeping/FolderSyncCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/ContainedPath.h"
#include "platform/Crypto.h"
#include "platform/FileDescriptor.h"

namespace mevo {
namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

std::string errnoText(int error) { return std::system_category().message(error); }

// Bytes from `in` to `out` to the end of `in`; 0 or an errno.
int copyBytes(int in, int out) {
    // Once cleared this stays false for the rest of the file. The null offsets below make
    // copy_file_range advance both descriptors' own positions, so the read and write fallback
    // carries on exactly where the kernel copy stopped.
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernelCopy) {
            const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kChunkBytes, 0);
            if (moved > 0) continue;
            if (moved == 0) return 0;
            if (errno == EINTR) continue;
            // Not offered between these two file systems: copy through memory from here on.
            if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) return errno;
            kernelCopy = false;
            buffer.resize(kChunkBytes);
        }
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // write may take fewer bytes than offered. With 1000 bytes read and 600 written, the next
        // turn offers the remaining 400 from offset 600.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            written += put;
        }
    }
}

// The temporary file, removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    // An empty path means there is nothing to remove, which is the state keep() leaves behind.
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    std::filesystem::path path_;
};

CopyOutcome failure(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

CopyOutcome copySyncFile(const std::filesystem::path& sourceRoot, const std::filesystem::path& destinationRoot,
                         const SyncCopy& item) {
    // Checked before create_directories, so a path leading out is refused before folders are made
    // for it.
    const auto target = containedPath(destinationRoot, item.destinationPath);
    if (!target) return failure(kOutsideDestinationText);
    std::error_code error;
    std::filesystem::create_directories(target->parent_path(), error);
    if (error) return failure(error.message());
    // A folder made or swapped just now may be a link leading out.
    if (!containedPath(destinationRoot, item.destinationPath)) return failure(kOutsideDestinationText);

    // O_NOFOLLOW fails if the name has become a link since the listing. Type and times are then
    // read from the open descriptor, so they belong to the very file being copied.
    const FileDescriptor in(::open((sourceRoot / item.sourcePath).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in) return failure(errnoText(errno));
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0) return failure(errnoText(errno));
    if (!S_ISREG(sourceInfo.st_mode)) return failure("Not a regular file");

    // Sharing the target's folder keeps the rename within one directory, and the leading dot makes
    // later listings pass over a leftover.
    TemporaryFile temporary(target->parent_path() / (".synctmp-" + randomUuid() + "-" + target->filename().string()));
    const FileDescriptor out(::open(temporary.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out) {
        const int openError = errno;
        temporary.keep();  // not ours: never remove what another writer made
        return failure(errnoText(openError));
    }
    if (const int copyError = copyBytes(in.get(), out.get())) return failure(errnoText(copyError));
    // Set after the last write, since writing would move the modification time again.
    const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    if (::futimens(out.get(), times) != 0) return failure(errnoText(errno));
    if (::fsync(out.get()) != 0) return failure(errnoText(errno));
    struct stat copied {};
    // A failed fstat only loses the byte count: the copy still lands and reports 0 bytes.
    const std::int64_t bytes = ::fstat(out.get(), &copied) == 0 ? static_cast<std::int64_t>(copied.st_size) : 0;
    if (::rename(temporary.path().c_str(), target->c_str()) != 0) return failure(errnoText(errno));
    temporary.keep();
    return {bytes, {}};
}

}  // namespace mevo
