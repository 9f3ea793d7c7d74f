// The full build and the incremental update of the image indexes.
#include <algorithm>
#include <charconv>
#include <sys/stat.h>
#include <unordered_set>

#include "platform/DateFormat.h"
#include "platform/ImageHeader.h"
#include "platform/LocaleFormat.h"
#include "services/images/ImageService.h"

namespace mevo {
namespace {

std::string twoDecimals(double value) {
    // to_chars, not printf: the desktop app sets the C locale from the environment, and
    // the log line keeps its "." whatever the locale.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    // to_chars writes no terminating NUL, so the string ends at result.ptr rather than at the
    // buffer's end: 1.239 gives "1.24".
    return std::string(buffer, result.ptr);
}

Clock::TimePoint toTimePoint(const timespec& time) {
    using namespace std::chrono;
    return Clock::TimePoint(duration_cast<Clock::TimePoint::duration>(seconds(time.tv_sec) + nanoseconds(time.tv_nsec)));
}

bool isListableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    // Opening the folder is the real test: is_directory also accepts one whose entries this
    // process may not read.
    std::filesystem::directory_iterator probe(folder, error);
    return !error;
}

// A record made while the file was still being written: read again until it is whole.
bool lacksSizes(const ImageInfo& record) {
    return record.fileSize == 0 || (!record.isVideo && (record.width == 0 || record.height == 0));
}

// Compares the figures a second reading of the same file can change; the id and paths are the same
// by then, since the record was looked up by id.
bool sameFigures(const ImageInfo& a, const ImageInfo& b) {
    return a.fileSize == b.fileSize && a.width == b.width && a.height == b.height && a.captureTime == b.captureTime;
}

}  // namespace

// Gives nullopt in one case: an image whose pixel size can't be read and whose bytes changed
// recently, so it may still be arriving. Both index passes then leave it as it was and schedule a
// retry. An older unreadable image still gets a record, without pixel sizes, and lacksSizes()
// makes later updates try it again.
std::optional<ImageInfo> ImageService::makeRecord(const ImageFolderEntry& entry) const {
    ImageInfo record;
    record.id = imageId(entry.relativePath);
    record.filename = entry.fileName;
    record.relativePath = entry.relativePath;
    record.isVideo = entry.kind == ImageFileKind::video;
    struct stat info {};
    const bool haveAttributes = ::stat(entry.location.c_str(), &info) == 0;
    if (haveAttributes) {
        record.fileSize = static_cast<std::int64_t>(info.st_size);
        record.captureTime = iso8601Formatter().format(toTimePoint(info.st_mtim));
    }
    if (entry.kind == ImageFileKind::image) {
        if (const auto size = readPixelSize(entry.location)) {
            record.width = size->width;
            record.height = size->height;
        } else if (haveAttributes) {
            // File-system time, not the service's clock: the question is how recently the
            // bytes changed.
            const auto age = std::chrono::system_clock::now() - toTimePoint(info.st_mtim);
            // Checked on both sides of now: a file time slightly ahead of the clock still counts
            // as recent, while one far in the future doesn't hold the file back indefinitely.
            if (age < kCopyGracePeriod && age > -kCopyGracePeriod) return std::nullopt;
        }
    }
    return record;
}

// Builds a new index aside and publishes it in one step, so searches keep the previous one until
// then. indexWriteMutex_ is held throughout, which keeps updates and photo changes out. A missing
// folder leaves the published index as it is; a folder that exists but can't be listed publishes
// an empty one.
void ImageService::buildIndex() {
    std::lock_guard writing(indexWriteMutex_);
    dropRetiredIndex();
    const auto start = std::chrono::steady_clock::now();
    std::error_code error;
    if (!std::filesystem::exists(config_.imagesFolder, error)) {
        logErrorLine("Images folder not found: " + config_.imagesFolder.string());
        return;
    }
    setBuilding(true);
    // Searches wait for the first build: whatever ends this one must let them go.
    struct BuildEnd {
        ImageService& service;
        ~BuildEnd() { service.setBuilding(false); }
    } buildEnd{*this};
    if (!isListableFolder(config_.imagesFolder)) {
        publish(std::make_shared<const ImageIndex>());
        return;
    }
    {
        // Watching starts before the walk, so a file dropped while the walk runs brings an
        // update instead of waiting for the next unrelated change.
        std::lock_guard lock(watcherMutex_);
        startWatchingLocked();
    }
    auto next = std::make_shared<ImageIndex>();
    bool heldBack = false;
    walkImageFolder(config_.imagesFolder, [&](const ImageFolderEntry& entry) {
        if (auto record = makeRecord(entry)) {
            next->insert(entry.location, std::move(*record));
        } else {
            heldBack = true;
        }
    });
    // Counted before publishing, because next is moved from on the following line.
    const std::size_t count = next->files.size();
    publish(std::move(next));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    logInfoLine("IMAGE INDEX built: " + formatGroupedInteger(static_cast<std::int64_t>(count)) + " images in " +
                twoDecimals(elapsed.count()) + "s");
    if (heldBack) scheduleRetry();
}

// Compares a walk of the folder with the current index by id. Known files with whole records are
// not read again, which keeps an update cheap; new files and those lacking sizes are. Changes go
// into a copy, so searches holding the current index are undisturbed.
void ImageService::updateIndex() {
    std::lock_guard writing(indexWriteMutex_);
    dropRetiredIndex();
    std::error_code error;
    if (!std::filesystem::exists(config_.imagesFolder, error)) return;
    const auto current = currentIndex();
    std::unordered_set<std::string> seen;
    seen.reserve(current->files.size() + 64);
    std::vector<std::pair<std::filesystem::path, ImageInfo>> added;
    std::vector<ImageInfo> reread;
    bool heldBack = false;
    const bool walked = walkImageFolder(config_.imagesFolder, [&](const ImageFolderEntry& entry) {
        std::string id = imageId(entry.relativePath);
        if (const auto known = current->records.find(id); known != current->records.end()) {
            // Marked as seen before any rereading, so a known file that is held back keeps its old
            // record instead of being taken for a removed one.
            seen.insert(std::move(id));
            if (!lacksSizes(known->second)) return;
            if (auto record = makeRecord(entry)) {
                // A file that stays unreadable gives the same figures each time, and so causes no
                // new index.
                if (!sameFigures(*record, known->second)) reread.push_back(std::move(*record));
            } else {
                heldBack = true;
            }
            return;
        }
        if (auto record = makeRecord(entry)) {
            seen.insert(std::move(id));
            added.emplace_back(entry.location, std::move(*record));
        } else {
            heldBack = true;
        }
    });
    // After a failed walk, seen may be incomplete, and files that merely weren't reached would be
    // dropped as removed.
    if (!walked) return;
    std::vector<std::string> removed;
    for (const auto& [id, location] : current->files) {
        if (!seen.contains(id)) removed.push_back(id);
    }
    if (!added.empty() || !removed.empty() || !reread.empty()) {
        auto next = std::make_shared<ImageIndex>(*current);
        for (const auto& id : removed) next->remove(id);
        for (auto& [location, record] : added) next->insert(location, std::move(record));
        // These ids are already indexed and their locations haven't changed, so only the record is
        // replaced; the entries in files and codes still hold.
        for (auto& record : reread) next->records.insert_or_assign(record.id, std::move(record));
        const std::size_t count = next->files.size();
        publish(std::move(next));
        if (!removed.empty()) {
            logInfoLine("IMAGE INDEX updated: " + std::to_string(count) + " total, " + std::to_string(removed.size()) +
                        " removed");
        }
    }
    if (heldBack) scheduleRetry();
}

}  // namespace mevo
