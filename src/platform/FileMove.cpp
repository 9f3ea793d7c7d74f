/*
 * Moves and copies files and folder trees so that a target path never shows a half-written copy.
 * moveWithoutReplacing is the base: copyIntoPlace ends with it when existing targets must stay,
 * moveIntoPlace tries it before falling back to copy and remove, and setAsideUnreadable renames
 * with it. A copy runs in a fixed order, hidden sibling, flush, rename, so the final name appears
 * only once the bytes are on disk.
 */
#include "platform/FileMove.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/DurableFiles.h"
#include "platform/Log.h"

namespace mevo {
namespace fs = std::filesystem;

std::error_code moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    const int error = errno;
    // Only these codes mean that the flag is not supported here. Others, such as EEXIST or EXDEV,
    // are real answers and go back to the caller.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return {error, std::generic_category()};
    // link() fails with EEXIST rather than replace, so the target check and the move are
    // one step here too.
    if (::link(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
    if (::unlink(from.c_str()) != 0) {
        // Saved first because the unlink that takes back the new name may overwrite errno.
        const int unlinkError = errno;
        ::unlink(to.c_str());
        return {unlinkError, std::generic_category()};
    }
    return {};
}

namespace {

// Checks every entry's type before opening it: reading a FIFO would block forever.
std::error_code copyTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link is copied as a link and a link to a
    // parent folder cannot cause endless recursion.
    const auto status = fs::symlink_status(from, error);
    if (error) return error;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, error);
        return error;
    }
    if (fs::is_regular_file(status)) {
        fs::copy_file(from, to, fs::copy_options::none, error);
        return error;
    }
    if (!fs::is_directory(status)) return std::make_error_code(std::errc::not_supported);
    fs::create_directory(to, error);
    if (error) return error;
    fs::directory_iterator entries(from, error);
    if (error) return error;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (auto failure = copyTree(entries->path(), to / entries->path().filename())) return failure;
    }
    // A failed increment turns the iterator into the end, so the loop stops and its error is
    // returned here.
    return error;
}

// A form platform/TempNames.h knows, so the launch clean-up finds what a crash left.
fs::path hiddenBeside(const fs::path& target, const char* purpose) {
    // The process id and counter keep simultaneous copies apart: the first copy to d/a.pdf in
    // process 4711 uses d/.a.pdf.copy-4711-0. Staying in the target's folder keeps the later
    // rename within one file system.
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + "." + purpose + "-" +
                                   std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

}  // namespace

std::error_code copyIntoPlace(const fs::path& from, const fs::path& to, Placement placement) {
    const fs::path temp = hiddenBeside(to, "copy");
    auto failed = [&](std::error_code error) {
        std::error_code ignored;
        fs::remove_all(temp, ignored);
        return error;
    };
    if (auto error = copyTree(from, temp)) return failed(error);
    std::error_code error;
    // syncFolderTree leaves out the root itself; the syncPath below flushes it, or the single
    // file.
    if (fs::is_directory(fs::symlink_status(temp, error))) {
        if (auto failure = syncFolderTree(temp)) return failed(failure->error);
    }
    // syncPath refuses to open links, so its error is ignored when the copy is a link.
    if (auto syncError = syncPath(temp); syncError && !fs::is_symlink(fs::symlink_status(temp, error))) {
        return failed(syncError);
    }
    if (placement == Placement::keepExisting) {
        if (auto moveError = moveWithoutReplacing(temp, to)) return failed(moveError);
    } else if (::rename(temp.c_str(), to.c_str()) != 0) {
        // A folder (or a file in a folder's place) cannot be renamed over: the two swap in one
        // step, and the old tree, now under the hidden name, goes.
        const int renameError = errno;
        if (renameError != ENOTEMPTY && renameError != EEXIST && renameError != EISDIR && renameError != ENOTDIR) {
            return failed({renameError, std::generic_category()});
        }
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0) {
            return failed({errno, std::generic_category()});
        }
        // After the swap the hidden name holds the old tree. The new one is already in place, so
        // failing to remove the old one is not reported.
        fs::remove_all(temp, error);
    }
    syncPath(to.parent_path());  // best effort: the rename itself already happened
    return {};
}

std::error_code copyFileIntoPlace(const fs::path& from, const fs::path& to, Placement placement) {
    std::error_code error;
    // Resolving the links first matters because copyIntoPlace would copy a link as a link.
    const fs::path resolved = fs::canonical(from, error);
    if (error) return error;
    const auto status = fs::status(resolved, error);
    if (error) return error;
    if (fs::is_directory(status)) return std::make_error_code(std::errc::is_a_directory);
    if (!fs::is_regular_file(status)) return std::make_error_code(std::errc::not_supported);
    return copyIntoPlace(resolved, to, placement);
}

std::error_code moveIntoPlace(const fs::path& from, const fs::path& to) {
    const auto moved = moveWithoutReplacing(from, to);
    if (!moved) return {};
    // A folder on a file system without the no-replace rename cannot be linked: EPERM.
    const int code = moved.value();
    if (moved.category() != std::generic_category() ||
        (code != EXDEV && code != EPERM && code != EINVAL && code != ENOSYS && code != ENOTSUP)) {
        // An existing target ends here with EEXIST, before any copying.
        return moved;
    }
    if (auto error = copyIntoPlace(from, to, Placement::keepExisting)) return error;
    std::error_code error;
    // The source goes only after the copy was flushed and renamed into place.
    fs::remove_all(from, error);
    return error;
}

std::string SetAside::describe() const {
    return error ? "(could not rename: " + error.message() + ")" : keptAs.string();
}

SetAside setAsideUnreadable(const fs::path& file) {
    auto kept = file;
    kept += ".unreadable-" + jobStampFormatter().format(systemClock()->now());
    // Should the stamped name already be taken, the move fails with EEXIST and both files stay.
    if (auto error = moveWithoutReplacing(file, kept)) return {fs::path(), error};
    return {kept, {}};
}

void keepUnreadableAside(const fs::path& file, const std::string& area) {
    std::error_code error;
    // A missing file is no error and logs nothing; a dangling link still counts as present.
    if (!fs::exists(fs::symlink_status(file, error))) return;
    const auto kept = setAsideUnreadable(file);
    if (kept.error) {
        logError(area + " could not set aside unreadable " + file.string(), kept.error.message());
    } else {
        logError(area + " unreadable " + file.filename().string() + " kept as " + kept.keptAs.string());
    }
}

}  // namespace mevo
