// Thumbnails, previews and their disk cache; kiosk composites; the size limits.
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/ImageTransforms.h"
#include "services/images/ImageService.h"
#include "services/images/ImageServiceError.h"

namespace mevo {
namespace {

constexpr int kDerivativeQuality = 82;

// Full precision: a source rewritten within the same second as its cache file must still
// make that file stale. An unreadable time is the earliest one.
timespec modificationTime(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return timespec{std::numeric_limits<time_t>::min(), 0};
    return info.st_mtim;
}

bool notEarlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

bool isFresh(const std::filesystem::path& cacheFile, const std::filesystem::path& source) {
    return notEarlier(modificationTime(cacheFile), modificationTime(source));
}

}  // namespace

DerivativeKind ImageService::thumbnailDerivative() const {
    std::lock_guard lock(mutex_);
    return thumbnailKind(thumbnailMaxWidth_);
}

DerivativeKind ImageService::previewDerivative() const {
    std::lock_guard lock(mutex_);
    return previewKind(previewMaxWidth_);
}

std::filesystem::path ImageService::cacheFileURL(std::string_view id, std::string_view label) const {
    return derivativeCacheFile(config_.cacheBase, id, label);
}

std::optional<std::string> ImageService::cachedETag(std::string_view id, std::string_view label) const {
    const auto cacheFile = cacheFileURL(id, label);
    const auto index = currentIndex();
    std::error_code error;
    if (!std::filesystem::exists(cacheFile, error)) return std::nullopt;
    const auto source = index->files.find(std::string(id));
    if (source == index->files.end()) return std::nullopt;
    if (!isFresh(cacheFile, source->second)) return std::nullopt;
    return derivativeTag(id, label);
}

std::shared_ptr<std::mutex> ImageService::cacheFileGuard(const std::filesystem::path& cacheFile) {
    std::lock_guard lock(guardsMutex_);
    std::erase_if(cacheFileGuards_, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = cacheFileGuards_[cacheFile.string()];
    auto guard = slot.lock();
    if (!guard) {
        guard = std::make_shared<std::mutex>();
        slot = guard;
    }
    return guard;
}

std::shared_ptr<const ReadableFile> ImageService::freshCachedFile(const std::string& id, std::string_view label,
                                                                  const std::filesystem::path& cacheFile,
                                                                  std::filesystem::path& source) const {
    const auto index = currentIndex();
    const auto found = index->files.find(id);
    if (found == index->files.end()) throw ImageServiceError::notFound(id);
    source = found->second;
    std::shared_ptr<const ReadableFile> file;
    try {
        file = ReadableFile::open(cacheFile, "derivative");
    } catch (const std::system_error&) {
        return nullptr;  // not made yet, or unreadable: made again
    }
    if (!isFresh(cacheFile, source)) return nullptr;
    logInfoLine("CACHE HIT " + std::string(label) + " for " + id);
    return file;
}

// The index look-up and the freshness test hold the service's lock; decoding, scaling and
// encoding run on the caller's thread without it, so searches never wait behind a slow
// source. A guard per cache file makes a second request for the same derivative wait for
// the first and then find its fresh file.
std::string ImageService::derivativeImage(std::string_view id, std::string_view label, double maxSide) {
    auto made = derivative(id, label, maxSide);
    return made.file ? made.file->readAll() : std::move(made.bytes);
}

ImageService::Derivative ImageService::derivative(std::string_view idText, std::string_view label, double maxSide) {
    const std::string id(idText);
    const auto cacheFile = cacheFileURL(id, label);
    std::filesystem::path source;
    if (!fileLocation(id)) throw ImageServiceError::notFound(id);
    const auto guard = cacheFileGuard(cacheFile);
    std::lock_guard generating(*guard);
    if (auto file = freshCachedFile(id, label, cacheFile, source)) return Derivative{std::move(file), {}};
    logInfoLine("CACHE MISS " + std::string(label) + " for " + id + ", generating");

    // The cache file takes the source's time as read before decoding: a rotation that
    // rewrites the source meanwhile leaves it newer, so this derivative is never fresh.
    const timespec sourceTime = modificationTime(source);
    const auto pixels = decodableImageSize(source);
    if (!pixels) {
        logErrorLine("Cannot read image: " + id);
        throw ImageServiceError::unreadable(id);
    }
    const auto size = derivativeSize(pixels->width, pixels->height, maxSide);
    if (!size || size->width > std::numeric_limits<int>::max() || size->height > std::numeric_limits<int>::max()) {
        throw ImageServiceError::resizeFailed();
    }
    const auto encoded =
        scaledJpeg(source, static_cast<int>(size->width), static_cast<int>(size->height), kDerivativeQuality);
    if (!encoded.bytes) {
        if (encoded.failure == ImageTransformFailure::encodeFailed) throw ImageServiceError::resizeFailed();
        logErrorLine("Cannot read image: " + id);
        throw ImageServiceError::unreadable(id);
    }
    std::error_code ignored;
    std::filesystem::create_directories(cacheFile.parent_path(), ignored);
    // Written whole or not at all: a half-written file would count as fresh and be
    // served until the source changed. Not cached (a full disk), the image made is served
    // all the same; the next request makes it again.
    if (const auto failure = replaceFileAtomically(cacheFile, *encoded.bytes)) {
        logErrorLine("IMAGES derivative not cached: " + failure->text);
    } else if (sourceTime.tv_sec != std::numeric_limits<time_t>::min()) {
        const timespec times[2] = {{0, UTIME_OMIT}, sourceTime};
        ::utimensat(AT_FDCWD, cacheFile.c_str(), times, 0);
    }
    return Derivative{nullptr, std::move(*encoded.bytes)};
}

std::string ImageService::saveDerivedImage(std::string_view name, std::string_view bytes) {
    if (!isValidDerivedImageName(name)) throw ImageServiceError::invalidName();
    const auto folder = config_.imagesFolder / ".kioskedits";
    // File-system errors name server paths: the route logs them whole and tells the kiosk
    // the cause alone.
    using FileSystemError = std::filesystem::filesystem_error;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw FileSystemError("cannot create folder", folder, error);
    // The folder must really be inside the images folder: a link leading elsewhere would
    // let kiosks write anywhere the service can.
    const auto realImages = std::filesystem::canonical(config_.imagesFolder, error);
    if (error) throw FileSystemError("cannot resolve", config_.imagesFolder, error);
    const auto realFolder = std::filesystem::canonical(folder, error);
    if (error) throw FileSystemError("cannot resolve", folder, error);
    if (realFolder.parent_path() != realImages) throw ImageServiceError::invalidName();
    const std::string fileName(name);
    if (config_.derivedImageRoom) {
        std::error_code sizeError;
        const auto replaced = std::filesystem::file_size(realFolder / fileName, sizeError);
        if (!config_.derivedImageRoom->volumeHasRoom(realFolder, bytes.size())) {
            throw std::runtime_error("Not enough free space");
        }
        if (!config_.derivedImageRoom->themeFolderHasRoom(realFolder, bytes.size(), sizeError ? 0 : replaced)) {
            throw std::runtime_error("Derived images folder is full");
        }
    }
    if (const auto failure = replaceFileAtomically(realFolder / fileName, bytes)) {
        throw FileSystemError("cannot write", realFolder / fileName, failure->error);
    }
    logInfoLine("IMAGES derived composite saved: .kioskedits/" + fileName + " (" + std::to_string(bytes.size()) +
                " bytes)");
    return ".kioskedits/" + fileName;
}

void ImageService::updateSizeLimits(std::int64_t thumbnailLimit, std::int64_t previewLimit) {
    {
        std::lock_guard lock(mutex_);
        thumbnailMaxWidth_ = thumbnailLimit;
        previewMaxWidth_ = previewLimit;
    }
    logInfoLine("IMAGES size limits updated: thumb=" + std::to_string(thumbnailLimit) +
                " preview=" + (previewLimit == 0 ? std::string("full") : std::to_string(previewLimit)));
}

}  // namespace mevo
