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
    return std::string(buffer, result.ptr);
}

Clock::TimePoint toTimePoint(const timespec& time) {
    using namespace std::chrono;
    return Clock::TimePoint(duration_cast<Clock::TimePoint::duration>(seconds(time.tv_sec) + nanoseconds(time.tv_nsec)));
}

}  // namespace

std::optional<ImageInfo> ImageService::makeRecord(const ImageFolderEntry& entry, bool skipFilesBeingCopied) const {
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
        } else if (skipFilesBeingCopied && haveAttributes) {
            // File-system time, not the service's clock: the question is how recently the
            // bytes changed.
            const auto age = std::chrono::system_clock::now() - toTimePoint(info.st_mtim);
            if (age < kCopyGracePeriod && age > -kCopyGracePeriod) return std::nullopt;
        }
    }
    return record;
}

void ImageService::insertRecord(const std::filesystem::path& location, ImageInfo record) {
    const std::string id = record.id;
    const std::string code = lowerCode(photoCodeOfName(record.filename));
    if (metadataIndex_.contains(id)) removeRecord(id);  // a repeated id replaces the earlier entry
    imageIndex_.insert_or_assign(id, location);
    metadataIndex_.insert_or_assign(id, std::move(record));
    codeIndex_[code].push_back(id);
}

void ImageService::removeRecord(const std::string& id) {
    const auto found = metadataIndex_.find(id);
    if (found != metadataIndex_.end()) {
        const std::string code = lowerCode(photoCodeOfName(found->second.filename));
        const auto list = codeIndex_.find(code);
        if (list != codeIndex_.end()) {
            std::erase(list->second, id);
            if (list->second.empty()) codeIndex_.erase(list);
        }
        metadataIndex_.erase(found);
    }
    imageIndex_.erase(id);
}

void ImageService::buildIndex() {
    std::lock_guard lock(mutex_);
    const auto start = std::chrono::steady_clock::now();
    std::error_code error;
    if (!std::filesystem::exists(config_.imagesFolder, error)) {
        logErrorLine("Images folder not found: " + config_.imagesFolder.string());
        return;
    }
    imageIndex_.clear();
    metadataIndex_.clear();
    codeIndex_.clear();
    if (!std::filesystem::is_directory(config_.imagesFolder, error)) return;
    std::filesystem::directory_iterator probe(config_.imagesFolder, error);
    if (error) return;
    // Watching starts before the walk, so a file dropped while the walk runs brings an
    // update instead of waiting for the next unrelated change.
    startWatchingLocked();
    walkImageFolder(config_.imagesFolder, [this](const ImageFolderEntry& entry) {
        if (auto record = makeRecord(entry, false)) insertRecord(entry.location, std::move(*record));
    });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    logInfoLine("IMAGE INDEX built: " + formatGroupedInteger(static_cast<std::int64_t>(imageIndex_.size())) +
                " images in " + twoDecimals(elapsed.count()) + "s");
}

void ImageService::updateIndex() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    if (!std::filesystem::exists(config_.imagesFolder, error)) return;
    std::unordered_set<std::string> seen;
    seen.reserve(imageIndex_.size() + 64);
    const bool walked = walkImageFolder(config_.imagesFolder, [&](const ImageFolderEntry& entry) {
        std::string id = imageId(entry.relativePath);
        if (imageIndex_.contains(id)) {
            seen.insert(std::move(id));
            return;
        }
        if (auto record = makeRecord(entry, true)) {
            seen.insert(std::move(id));
            insertRecord(entry.location, std::move(*record));
        }
    });
    if (!walked) return;
    std::vector<std::string> removed;
    for (const auto& [id, location] : imageIndex_) {
        if (!seen.contains(id)) removed.push_back(id);
    }
    for (const auto& id : removed) removeRecord(id);
    if (!removed.empty()) {
        logInfoLine("IMAGE INDEX updated: " + std::to_string(imageIndex_.size()) + " total, " +
                    std::to_string(removed.size()) + " removed");
    }
}

}  // namespace mevo
