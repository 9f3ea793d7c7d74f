#include "platform/FileMove.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/DateFormat.h"

namespace mevo {

std::error_code moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return {error, std::generic_category()};
    // link() fails with EEXIST rather than replace, so the target check and the move are
    // one step here too.
    if (::link(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
    if (::unlink(from.c_str()) != 0) {
        const int unlinkError = errno;
        ::unlink(to.c_str());
        return {unlinkError, std::generic_category()};
    }
    return {};
}

std::string setAsideUnreadable(const std::filesystem::path& file) {
    auto kept = file;
    kept += ".unreadable-" + jobStampFormatter().format(systemClock()->now());
    if (const auto error = moveWithoutReplacing(file, kept)) return "(could not rename: " + error.message() + ")";
    return kept.string();
}

}  // namespace mevo
