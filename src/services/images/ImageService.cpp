#include "services/images/ImageService.h"

#include "platform/DirectoryWatcher.h"
#include "platform/LocaleFormat.h"
#include "platform/Log.h"
#include "state/WorkFolders.h"

namespace mevo {

ImageServiceConfig ImageServiceConfig::fromSettings(const AppSettings& settings, const BookmarkService* grants) {
    const auto folders = WorkFolders::resolve(settings, grants);
    ImageServiceConfig config;
    config.imagesFolder = folders.images;
    config.cacheBase = folders.base / ".cache";
    config.thumbnailMaxWidth = settings.thumbnailMaxWidth();
    config.previewMaxWidth = settings.previewMaxWidth();
    config.dateFolderFormat = settings.imageDateFolderFormat();
    return config;
}

ImageService::ImageService(ImageServiceConfig config, std::shared_ptr<const Clock> clock, Logger* logger)
    : config_(std::move(config)),
      clock_(std::move(clock)),
      logger_(logger),
      thumbnailMaxWidth_(config_.thumbnailMaxWidth),
      previewMaxWidth_(config_.previewMaxWidth) {}

ImageService::~ImageService() {
    std::unique_ptr<DirectoryWatcher> watcher;
    {
        std::lock_guard lock(mutex_);
        watcher = std::move(watcher_);
    }
    watcher.reset();  // joins the watcher thread; its callback only touches updateMutex_
    {
        std::lock_guard lock(updateMutex_);
        stopping_ = true;
    }
    updateWake_.notify_all();
    if (updater_.joinable()) updater_.join();
}

void ImageService::logInfoLine(std::string_view text) const {
    if (logger_) {
        logger_->log(text);
    } else {
        logInfo(text);
    }
}

void ImageService::logErrorLine(std::string_view text) const {
    if (logger_) {
        logger_->log("ERROR " + std::string(text));
    } else {
        logError(text);
    }
}

void ImageService::startWatching() {
    std::lock_guard lock(mutex_);
    startWatchingLocked();
}

void ImageService::startWatchingLocked() {
    // The old watcher's thread never waits for mutex_ (it only wakes the update thread),
    // so stopping it while holding the lock cannot deadlock.
    watcher_.reset();
    if (!config_.watchFolder) return;
    {
        std::lock_guard lock(updateMutex_);
        if (!updater_.joinable() && !stopping_) updater_ = std::thread([this] { runUpdates(); });
    }
    auto watcher = std::make_unique<DirectoryWatcher>(
        config_.imagesFolder, [this] { requestUpdate(); },
        [this](const std::string& problem) { logErrorLine("IMAGE INDEX " + problem); }, config_.watchLatency);
    if (!watcher->start()) return;  // no change reports; searches see the last build
    watcher_ = std::move(watcher);
}

bool ImageService::isWatching() const {
    std::lock_guard lock(mutex_);
    return watcher_ && watcher_->isRunning();
}

void ImageService::requestUpdate() {
    {
        std::lock_guard lock(updateMutex_);
        updateRequested_ = true;
    }
    updateWake_.notify_all();
}

// Reports that arrive while an update runs are gathered into the next one: a second walk
// right behind the first would find nothing new.
void ImageService::runUpdates() {
    std::unique_lock lock(updateMutex_);
    while (true) {
        updateWake_.wait(lock, [this] { return updateRequested_ || stopping_; });
        if (stopping_) return;
        updateRequested_ = false;
        lock.unlock();
        updateIndex();
        lock.lock();
    }
}

std::size_t ImageService::imageCount() const {
    std::lock_guard lock(mutex_);
    return imageIndex_.size();
}

std::optional<std::filesystem::path> ImageService::fileLocation(std::string_view id) const {
    std::lock_guard lock(mutex_);
    const auto found = imageIndex_.find(std::string(id));
    if (found == imageIndex_.end()) return std::nullopt;
    return found->second;
}

std::optional<ImageInfo> ImageService::imageInfo(std::string_view id) const {
    std::lock_guard lock(mutex_);
    const auto found = metadataIndex_.find(std::string(id));
    if (found == metadataIndex_.end()) return std::nullopt;
    return found->second;
}

std::int64_t ImageService::thumbnailMaxWidth() const {
    std::lock_guard lock(mutex_);
    return thumbnailMaxWidth_;
}

std::int64_t ImageService::previewMaxWidth() const {
    std::lock_guard lock(mutex_);
    return previewMaxWidth_;
}

LocaleDateFormatter& ImageService::dateFolderFormatter() {
    if (!dateFolderFormatter_) dateFolderFormatter_ = std::make_unique<LocaleDateFormatter>(config_.dateFolderFormat);
    return *dateFolderFormatter_;
}

}  // namespace mevo
