#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "models/ImageRecords.h"
#include "platform/Clock.h"
#include "services/images/ImageDerivatives.h"
#include "services/images/ImageFolderWalk.h"
#include "services/images/ImageSidecars.h"
#include "state/AppSettings.h"

namespace mevo {

class BookmarkService;
class DirectoryWatcher;
class LocaleDateFormatter;
class Logger;

// What the service is created with; fixed for its lifetime.
struct ImageServiceConfig {
    std::filesystem::path imagesFolder;
    std::filesystem::path cacheBase;  // the base folder's ".cache"
    std::int64_t thumbnailMaxWidth = 1920;
    std::int64_t previewMaxWidth = 1920;
    std::string dateFolderFormat = "MM-dd-yyyy";  // UTS #35 pattern of the date folders
    std::chrono::milliseconds watchLatency{2000};
    bool watchFolder = true;  // false: builds start no watcher (one-shot tools, benchmarks)

    // The images and base folders (a granted folder wins over its path setting), the size
    // limits and the date folder format, from the settings.
    static ImageServiceConfig fromSettings(const AppSettings& settings, const BookmarkService* grants = nullptr);
};

// The image library: an in-memory index of every image and video file of the images
// folder by image id and by lower-cased photo code, kept current by a folder watcher, with
// the photographer's sidecar flags, code search and day browse.
//
// Thread-safe: one mutex guards all state, and every public call takes it, so a build, an
// update, a search and a browse never overlap. Change reports from the watcher only wake
// the service's own update thread; the update then takes the mutex like any caller.
// Destroying the service stops the watcher, then the update thread.
class ImageService {
public:
    // `logger` null means the process-wide logger.
    explicit ImageService(ImageServiceConfig config, std::shared_ptr<const Clock> clock = systemClock(),
                          Logger* logger = nullptr);
    ~ImageService();
    ImageService(const ImageService&) = delete;
    ImageService& operator=(const ImageService&) = delete;

    // ---- index (ImageServiceIndex.cpp) ----
    // Rebuilds every index from one walk and (re)starts the watcher; logs
    // "IMAGE INDEX built: <n> images in <s.ss>s", or "ERROR Images folder not found: <path>"
    // and keeps the old indexes.
    void buildIndex();
    // Adds files not yet indexed and drops ids no longer found; known files are not re-read.
    void updateIndex();
    // Replaces the watcher by a new one on the images folder.
    void startWatching();

    std::size_t imageCount() const;
    std::optional<std::filesystem::path> fileLocation(std::string_view id) const;
    std::optional<ImageInfo> imageInfo(std::string_view id) const;
    bool isWatching() const;

    // ---- sidecar flags (ImageServiceSidecars.cpp) ----
    // The folder's flags through the cache (re-read when its sidecars' count or newest
    // modification time changes; dropped when it has none left).
    SidecarFlagMap sidecarFlags(const std::filesystem::path& folder);
    // Drops rejected images and sets hero/addOn from the sidecars; order kept; images not
    // in the index pass unchanged.
    std::vector<ImageInfo> applySidecarFlags(std::vector<ImageInfo> images);

    // ---- search and browse (ImageServiceSearch.cpp) ----
    ImageSearchResponse search(std::string_view code, ImageSearchScope scope, bool favoriteMode);
    // `date` absent or "today" means today's folder name. The name is only compared as
    // text with the indexed relative paths; no folder is opened.
    ImageBrowseResponse browse(const std::optional<std::string>& date);
    bool isInTodaysFolder(const ImageInfo& image);
    std::string todaysFolderName();
    // Sets (or, without an id, removes) the hero image of a code; keyed by lower-cased code.
    void setHeroOverride(std::string_view code, const std::optional<std::string>& imageId);
    std::map<std::string, std::string> heroOverrides() const;

    // ---- thumbnails, previews and composites (ImageServiceDerivatives.cpp) ----
    // The current labels and limits; a changed limit gives a new label at once.
    DerivativeKind thumbnailDerivative() const;
    DerivativeKind previewDerivative() const;
    // "<cacheBase>/thumbnails|previews/<id>_<label>.jpg", whether or not it exists.
    std::filesystem::path cacheFileURL(std::string_view id, std::string_view label) const;
    // "\"<id>_<label>\"" while the cache file exists and is not older than the indexed
    // source; nullopt otherwise.
    std::optional<std::string> cachedETag(std::string_view id, std::string_view label) const;
    // The JPEG (quality 82, no metadata) of the image scaled to fit maxSide, from the cache
    // when fresh, else made and cached. Throws ImageServiceError (notFound, unreadable,
    // resizeFailed) or std::runtime_error when the cache file cannot be written.
    // Safe to call from several threads at once; the lock is not held while decoding.
    std::string derivativeImage(std::string_view id, std::string_view label, double maxSide);
    // Stores a kiosk composite as "<images>/.kioskedits/<name>" (replacing one of that
    // name) and answers ".kioskedits/<name>". Throws ImageServiceError::invalidName or
    // std::runtime_error.
    std::string saveDerivedImage(std::string_view name, std::string_view bytes);
    // A preview limit of 0 means full size. Nothing is regenerated or deleted.
    void updateSizeLimits(std::int64_t thumbnailLimit, std::int64_t previewLimit);

    // ---- mutations (ImageServiceMutations.cpp); never throw, the outcome is the reply ----
    // Turns the files of the ids by 90, -90 or 180 degrees (clockwise positive).
    ImageMutationResponse rotate(const std::vector<std::string>& ids, int degrees);
    // Moves the files to the new code (trimmed) in their folders; rebuilds the index when
    // anything moved.
    ImageMutationResponse reassign(const std::vector<std::filesystem::path>& files, std::string_view newCode);
    // reassign() over the old code's files in one dated folder (absent or "today": today's).
    ImageMutationResponse renameCode(std::string_view oldCode, std::string_view newCode,
                                     const std::optional<std::string>& date);

    const std::filesystem::path& imagesFolder() const { return config_.imagesFolder; }
    const std::filesystem::path& cacheBase() const { return config_.cacheBase; }
    std::int64_t thumbnailMaxWidth() const;
    std::int64_t previewMaxWidth() const;

    // An image modified this recently whose pixel size cannot be read yet is being copied:
    // an update leaves it for the update its close-after-write brings.
    static constexpr std::chrono::seconds kCopyGracePeriod{5};

private:
    struct SidecarCacheEntry {
        std::string signature;
        std::shared_ptr<const SidecarFlagMap> flags;
    };

    void logInfoLine(std::string_view text) const;
    void logErrorLine(std::string_view text) const;

    // Callers hold mutex_.
    void startWatchingLocked();
    std::optional<ImageInfo> makeRecord(const ImageFolderEntry& entry, bool skipFilesBeingCopied) const;
    void insertRecord(const std::filesystem::path& location, ImageInfo record);
    void removeRecord(const std::string& id);
    std::shared_ptr<const SidecarFlagMap> sidecarFlagsLocked(const std::filesystem::path& folder);
    std::vector<ImageInfo> applySidecarFlagsLocked(const std::vector<ImageInfo>& images);
    LocaleDateFormatter& dateFolderFormatter();
    bool isInTodaysFolderLocked(const ImageInfo& image);

    std::shared_ptr<std::mutex> cacheFileGuard(const std::filesystem::path& cacheFile);
    // Throws notFound; sets `source`; the bytes of a fresh cache file (logging the hit).
    std::optional<std::string> freshCachedBytes(const std::string& id, std::string_view label,
                                                const std::filesystem::path& cacheFile,
                                                std::filesystem::path& source) const;
    // Modified less than 5 s ago by the service's clock, or later than now.
    bool isInUse(const std::filesystem::path& file) const;

    // The update thread: coalesces change reports into updateIndex() calls.
    void requestUpdate();
    void runUpdates();

    const ImageServiceConfig config_;
    const std::shared_ptr<const Clock> clock_;
    Logger* const logger_;

    mutable std::mutex mutex_;
    std::int64_t thumbnailMaxWidth_;
    std::int64_t previewMaxWidth_;
    std::unordered_map<std::string, std::filesystem::path> imageIndex_;  // id -> file
    std::unordered_map<std::string, ImageInfo> metadataIndex_;           // id -> record
    std::unordered_map<std::string, std::vector<std::string>> codeIndex_;  // lower code -> ids, index order
    std::unique_ptr<DirectoryWatcher> watcher_;
    std::map<std::string, std::string> heroOverrides_;  // lower code -> id
    std::unordered_map<std::string, SidecarCacheEntry> sidecarCache_;  // folder path -> flags
    std::unique_ptr<LocaleDateFormatter> dateFolderFormatter_;

    std::mutex guardsMutex_;
    std::map<std::string, std::weak_ptr<std::mutex>> cacheFileGuards_;  // cache file -> generation guard

    std::mutex updateMutex_;
    std::condition_variable updateWake_;
    bool updateRequested_ = false;
    bool stopping_ = false;
    std::thread updater_;
};

}  // namespace mevo
