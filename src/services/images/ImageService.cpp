/*
 * Holds the library's shared state and threads, and answers lookups by id. Readers take a snapshot
 * through currentIndex and work on it without a lock; publish swaps in the next one whole, so a
 * reader keeps the snapshot it began with. A change seen by the folder watcher moves the search
 * revision and raises a flag, and one update thread turns that flag into updateIndex calls. Where
 * two mutexes are held together here, watcherMutex_ is taken before updateMutex_.
 */
#include "services/images/ImageService.h"

#include <utility>

#include "platform/DirectoryWatcher.h"
#include "platform/LocaleFormat.h"
#include "platform/Log.h"
#include "platform/ThreadName.h"
#include "services/images/PhotoFileGuards.h"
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

// The two limits are copied out of the config because they can change later under mutex_, while
// config_ is const.
ImageService::ImageService(ImageServiceConfig config, std::shared_ptr<const Clock> clock, Logger* logger,
                           std::shared_ptr<PhotoFileGuards> photoGuards)
    : config_(std::move(config)),
      clock_(std::move(clock)),
      logger_(logger),
      photoGuards_(photoGuards ? std::move(photoGuards) : std::make_shared<PhotoFileGuards>()),
      thumbnailMaxWidth_(config_.thumbnailMaxWidth),
      previewMaxWidth_(config_.previewMaxWidth) {}

ImageService::~ImageService() {
    // Taken out under the lock but destroyed after it, so the join does not block a caller of
    // isWatching.
    std::unique_ptr<DirectoryWatcher> watcher;
    {
        std::lock_guard lock(watcherMutex_);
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
    std::lock_guard lock(watcherMutex_);
    startWatchingLocked();
}

void ImageService::startWatchingLocked() {
    // The old watcher's thread never waits for watcherMutex_ (it only wakes the update thread),
    // so stopping it while holding the lock cannot deadlock.
    watcher_.reset();
    // The stop flag is read under the mutex stopWatching sets it with, so a build finishing later
    // cannot bring the watcher back.
    if (!config_.watchFolder || watchingStopped_) return;
    {
        std::lock_guard lock(updateMutex_);
        startUpdaterLocked();
    }
    auto watcher = std::make_unique<DirectoryWatcher>(
        config_.imagesFolder,
        [this] {
            // Moved at once: a sidecar rewritten changes no index, only what a search reads.
            searchRevision_.fetch_add(1, std::memory_order_acq_rel);
            requestUpdate();
        },
        [this](const std::string& problem) { logErrorLine("IMAGE INDEX " + problem); }, config_.watchLatency);
    if (!watcher->start()) return;  // no change reports; searches see the last build
    watcher_ = std::move(watcher);
}

void ImageService::stopWatching() {
    std::unique_ptr<DirectoryWatcher> watcher;
    {
        std::lock_guard lock(watcherMutex_);
        watchingStopped_ = true;
        watcher = std::move(watcher_);
    }
    watcher.reset();  // joins the watcher thread outside the lock
}

bool ImageService::isWatching() const {
    std::lock_guard lock(watcherMutex_);
    return watcher_ && watcher_->isRunning();
}

void ImageService::startUpdaterLocked() {
    // A thread once started stays joinable until the destructor joins it, so repeated calls leave
    // one running.
    if (!updater_.joinable() && !stopping_) updater_ = std::thread([this] {
        nameThisThread("mevo-images");
        runUpdates();
    });
}

void ImageService::requestUpdate() {
    {
        std::lock_guard lock(updateMutex_);
        // Set under the mutex the update thread waits with, so a report between its check and its
        // sleep is not lost; ten reports during one update leave one flag and one further run.
        updateRequested_ = true;
    }
    updateWake_.notify_all();
}

// A held-back file may never change again (its copy ended before its header was readable),
// so no change report would bring it in.
void ImageService::scheduleRetry() {
    if (!config_.watchFolder) return;
    {
        std::lock_guard lock(updateMutex_);
        const auto due = std::chrono::steady_clock::now() + kCopyGracePeriod + std::chrono::milliseconds(500);
        // The earlier time wins: a call at second 10 sets 15.5, and one at second 12, which would
        // give 17.5, leaves it.
        if (!retryAt_ || due < *retryAt_) retryAt_ = due;
        startUpdaterLocked();
    }
    updateWake_.notify_all();
}

// Reports that arrive while an update runs are gathered into the next one: a second walk
// right behind the first would find nothing new.
void ImageService::runUpdates() {
    std::unique_lock lock(updateMutex_);
    while (true) {
        const auto woken = [this] { return updateRequested_ || stopping_; };
        if (retryAt_) {
            updateWake_.wait_until(lock, *retryAt_, woken);
        } else {
            updateWake_.wait(lock, woken);
        }
        if (stopping_) return;
        const bool retryDue = retryAt_ && std::chrono::steady_clock::now() >= *retryAt_;
        if (!updateRequested_ && !retryDue) continue;
        // Both are cleared before the update, so what is reported or scheduled while it runs
        // stands for the next round.
        updateRequested_ = false;
        retryAt_.reset();
        lock.unlock();
        updateIndex();
        lock.lock();
    }
}

std::shared_ptr<const ImageIndex> ImageService::currentIndex(std::uint64_t* generation) const {
    std::unique_lock lock(indexMutex_);
    // Waits only while there is no index and a build runs; if that ends without one, readers get
    // the shared empty index instead of null.
    firstIndex_.wait(lock, [this] { return index_ || !building_; });
    // Read under the lock that guards the swap, so the number belongs to the index returned.
    if (generation) *generation = indexGeneration_;
    if (index_) return index_;
    static const auto empty = std::make_shared<const ImageIndex>();
    return empty;
}

void ImageService::publish(std::shared_ptr<const ImageIndex> next) {
    std::shared_ptr<const ImageIndex> older;  // freed outside the lock
    {
        std::lock_guard lock(indexMutex_);
        // With A retired, B current and C next, this leaves B retired and C current and hands A to
        // `older`; its memory goes once no reader holds it.
        older = std::exchange(retired_, std::exchange(index_, std::move(next)));
        ++indexGeneration_;
        building_ = false;
    }
    searchRevision_.fetch_add(1, std::memory_order_acq_rel);  // after the swap: never ahead of it
    firstIndex_.notify_all();
}

void ImageService::dropRetiredIndex() {
    std::shared_ptr<const ImageIndex> retired;
    {
        std::lock_guard lock(indexMutex_);
        // The local outlives the inner scope, so freeing a large index holds up no reader at
        // indexMutex_.
        retired = std::move(retired_);
    }
}

void ImageService::setBuilding(bool building) {
    {
        std::lock_guard lock(indexMutex_);
        building_ = building;
    }
    // Releases waiting readers when a first build ends without publishing.
    if (!building) firstIndex_.notify_all();
}

std::size_t ImageService::imageCount() const { return currentIndex()->files.size(); }

std::optional<std::filesystem::path> ImageService::fileLocation(std::string_view id) const {
    const auto index = currentIndex();
    const auto found = index->files.find(std::string(id));
    if (found == index->files.end()) return std::nullopt;
    return found->second;
}

std::vector<std::filesystem::path> ImageService::filesForIds(const std::vector<std::string>& ids) const {
    const auto index = currentIndex();
    std::vector<std::filesystem::path> files;
    for (const auto& id : ids) {
        // Order follows the ids given, and a repeated id gives its file again.
        if (const auto found = index->files.find(id); found != index->files.end()) files.push_back(found->second);
    }
    return files;
}

std::optional<ImageInfo> ImageService::imageInfo(std::string_view id) const {
    const auto index = currentIndex();
    const auto found = index->records.find(std::string(id));
    if (found == index->records.end()) return std::nullopt;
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
    // Takes no lock itself, so the caller must hold mutex_. The pattern is fixed with the config,
    // so the formatter made on first use never has to be replaced.
    if (!dateFolderFormatter_) dateFolderFormatter_ = std::make_unique<LocaleDateFormatter>(config_.dateFolderFormat);
    return *dateFolderFormatter_;
}

}  // namespace mevo
