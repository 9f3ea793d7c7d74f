/*
 * Asks statx for birth and modification time and converts whichever the kernel supplies into the
 * program's clock type.
 */
#include "platform/FileDates.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

namespace mevo {
namespace {

Clock::TimePoint timeOf(const struct statx_timestamp& stamp) {
    return Clock::TimePoint(std::chrono::duration_cast<Clock::TimePoint::duration>(
        std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
}

}  // namespace

FileDates fileDates(const std::filesystem::path& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0) return {};
    FileDates dates;
    // statx can succeed without filling in every requested field; the mask tells which are real,
    // so an unset birth time stays absent.
    if (info.stx_mask & STATX_BTIME) dates.created = timeOf(info.stx_btime);
    if (info.stx_mask & STATX_MTIME) dates.modified = timeOf(info.stx_mtime);
    return dates;
}

}  // namespace mevo
