#pragma once

#include <atomic>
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
#include "platform/ReadableFile.h"
#include "services/images/ImageDerivatives.h"
#include "services/images/ImageFolderWalk.h"
#include "services/images/ImageIndex.h"
#include "services/images/ImageSidecars.h"
#include "services/images/SidecarFolderStamps.h"
#include "services/themes/ThemeStorage.h"
#include "state/AppSettings.h"

namespace mevo {

class BookmarkService;
class DirectoryWatcher;
class LocaleDateFormatter;
class Logger;
class PhotoFileGuards;

// What a search found, for its log line: the number of results, the path taken ("all",
// "today, favorite-only"...) and the shots the photographer's flags hid.
struct SearchOutcome {
    std::size_t results = 0;
    std::string label;
    std::size_t hidden = 0;
};

// The line a search writes: "SEARCH \"<code>\" → <n> results (<label>, <ms>ms[, <k> hidden
// by photographer])".
std::string searchLogLine(std::string_view code, const SearchOutcome& outcome, std::chrono::milliseconds elapsed);

// What the service is created with; fixed for its lifetime.
struct ImageServiceConfig {
    std::filesystem::path imagesFolder;
    std::filesystem::path cacheBase;  // the base folder's ".cache"
    std::int64_t thumbnailMaxWidth = 1920;
    std::int64_t previewMaxWidth = 1920;
    std::string dateFolderFormat = "MM-dd-yyyy";  // UTS #35 pattern of the date folders
    std::chrono::milliseconds watchLatency{2000};
    bool watchFolder = true;  // false: builds start no watcher (one-shot tools, benchmarks)
    // Kiosk composites are held to the theme store's free-space floor and its folder cap, so
    // kiosks can never fill the volume jobs are written to. None: not checked.
    std::optional<ThemeStorage> derivedImageRoom;

    // The images and base folders (a granted folder wins over its path setting), the size
    // limits and the date folder format, from the settings.
    static ImageServiceConfig fromSettings(const AppSettings& settings, const BookmarkService* grants = nullptr);
};

// The image library: an in-memory index of every image and video file of the images
// folder by image id and by lower-cased photo code, kept current by a folder watcher, with
// the photographer's sidecar flags, code search and day browse.
//
// Thread-safe. The index is published whole and never changed once published: a build, an
// update, a rotation or a reassignment makes the next index without blocking readers (one
// such change at a time) and swaps it in, so a search reads the last complete index and
// never waits for a walk of the folder, except for the very first build. A mutex guards the
// rest of the state for the short time a call needs it. Turning and moving photos takes
// the photos' guards (shared with the job writer) before any lock of the service. Change
// reports from the watcher only wake the service's own update thread. Destroying the
// service stops the watcher, then the update thread.
class ImageService {
public:
    // `logger` null means the process-wide logger. `photoGuards` are shared with the job
    // writer; null gives the service its own.
    explicit ImageService(ImageServiceConfig config, std::shared_ptr<const Clock> clock = systemClock(),
                          Logger* logger = nullptr, std::shared_ptr<PhotoFileGuards> photoGuards = nullptr);
    ~ImageService();
    ImageService(const ImageService&) = delete;
    ImageService& operator=(const ImageService&) = delete;

    // ---- index (ImageServiceIndex.cpp) ----
    // Rebuilds every index from one walk and (re)starts the watcher; logs
    // "IMAGE INDEX built: <n> images in <s.ss>s", or "ERROR Images folder not found: <path>"
    // and keeps the old indexes. Searches meanwhile read the previous index.
    void buildIndex();
    // Adds files not yet indexed and drops ids no longer found; known files are read again
    // only while their record lacks a size or a pixel size.
    void updateIndex();
    // Replaces the watcher by a new one on the images folder.
    void startWatching();
    // Stops the watcher for good: later builds start none. For a service that has been
    // replaced while others may still hold it.
    void stopWatching();

    std::size_t imageCount() const;
    std::optional<std::filesystem::path> fileLocation(std::string_view id) const;
    // The files of the ids found, read from one index (a swap meanwhile never mixes two);
    // ids not indexed are left out.
    std::vector<std::filesystem::path> filesForIds(const std::vector<std::string>& ids) const;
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
    // `outcome`, when given, receives what the log line says.
    ImageSearchResponse search(std::string_view code, ImageSearchScope scope, bool favoriteMode,
                               SearchOutcome* outcome = nullptr);
    // Text that changes whenever the reply of search(code, scope, ...) may change for any
    // reason but the mode: the index generation, the code's hero override, today (for the
    // scopes that look at it) and the sidecars of the code's folders (listed and read as the
    // search reads them). Read it before searching, and a reply kept under it is never
    // older than the state it names.
    std::string searchStamp(std::string_view code, ImageSearchScope scope);
    // Moves after every change this service learns of that may change a search's reply: an
    // index published, a hero choice, a change the folder watcher reported (a sidecar
    // rewritten among them). Lock-free: a reply kept in memory is current only while this
    // has not moved since before it was made.
    std::uint64_t searchRevision() const { return searchRevision_.load(std::memory_order_acquire); }
    // Writes a search's line for a reply that was not searched again (a cached one).
    void logSearch(std::string_view code, const SearchOutcome& outcome, std::chrono::milliseconds elapsed) const;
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
    // The same for a reply: a fresh cached copy as its open file, to be sent in pieces and
    // never held whole, else the copy made now as its bytes.
    struct Derivative {
        std::shared_ptr<const ReadableFile> file;
        std::string bytes;
    };
    Derivative derivative(std::string_view id, std::string_view label, double maxSide);
    // Stores a kiosk composite as "<images>/.kioskedits/<name>" (replacing one of that
    // name) and answers ".kioskedits/<name>". Throws ImageServiceError::invalidName or
    // std::runtime_error ("Not enough free space", "Derived images folder is full" past
    // `derivedImageRoom`, nothing written).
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
    // a build or an update leaves it for the update its close-after-write brings, and for
    // one more try once this much time has passed.
    static constexpr std::chrono::seconds kCopyGracePeriod{5};

private:
    struct SidecarCacheEntry {
        std::string signature;
        std::shared_ptr<const SidecarFlagMap> flags;
    };

    void logInfoLine(std::string_view text) const;
    void logErrorLine(std::string_view text) const;

    // Caller holds watcherMutex_.
    void startWatchingLocked();
    // The current index (never null), after the first build when one is running; takes
    // indexMutex_ only.
    std::shared_ptr<const ImageIndex> currentIndex(std::uint64_t* generation = nullptr) const;
    // Swaps in `next` and wakes readers waiting for the first build; takes indexMutex_.
    void publish(std::shared_ptr<const ImageIndex> next);
    // Frees the index replaced last, on the thread about to make the next one.
    void dropRetiredIndex();
    void setBuilding(bool building);
    // nullopt: the file is being copied (see kCopyGracePeriod).
    std::optional<ImageInfo> makeRecord(const ImageFolderEntry& entry) const;
    std::shared_ptr<const SidecarFlagMap> sidecarFlagsLocked(const std::filesystem::path& folder);
    std::vector<ImageInfo> applySidecarFlagsLocked(const ImageIndex& index, const std::vector<ImageInfo>& images);
    LocaleDateFormatter& dateFolderFormatter();
    bool isInTodaysFolderLocked(const ImageInfo& image);

    std::shared_ptr<std::mutex> cacheFileGuard(const std::filesystem::path& cacheFile);
    // Throws notFound; sets `source`; a fresh cache file opened (logging the hit), else null.
    std::shared_ptr<const ReadableFile> freshCachedFile(const std::string& id, std::string_view label,
                                                        const std::filesystem::path& cacheFile,
                                                        std::filesystem::path& source) const;
    // Modified less than 5 s ago by the service's clock, or later than now.
    bool isInUse(const std::filesystem::path& file) const;

    // The update thread: coalesces change reports into updateIndex() calls, and runs one more
    // when files held back as being copied are due another try.
    void requestUpdate();
    void scheduleRetry();
    void startUpdaterLocked();  // caller holds updateMutex_
    void runUpdates();

    const ImageServiceConfig config_;
    const std::shared_ptr<const Clock> clock_;
    Logger* const logger_;

    const std::shared_ptr<PhotoFileGuards> photoGuards_;

    // Held by whatever makes the next index (build, update, rotate, reassign), outside and
    // before mutex_.
    std::mutex indexWriteMutex_;

    // Held only to read or swap the index pointer, so neither a search nor an index change
    // ever waits long for it.
    mutable std::mutex indexMutex_;
    mutable std::condition_variable firstIndex_;
    std::shared_ptr<const ImageIndex> index_;  // null until the first build publishes one
    std::uint64_t indexGeneration_ = 0;         // counts the indexes published
    std::atomic<std::uint64_t> searchRevision_ = 0;  // moved after each change it covers
    // The index replaced last, kept until the next change starts so that the search still
    // reading it never has to free it.
    std::shared_ptr<const ImageIndex> retired_;
    bool building_ = false;

    mutable std::mutex watcherMutex_;
    std::unique_ptr<DirectoryWatcher> watcher_;
    bool watchingStopped_ = false;  // guarded by watcherMutex_

    // The rest: hero choices, sidecar cache, date formatter, size limits.
    mutable std::mutex mutex_;
    std::int64_t thumbnailMaxWidth_;
    std::int64_t previewMaxWidth_;
    std::map<std::string, std::string> heroOverrides_;  // lower code -> id
    std::unordered_map<std::string, SidecarCacheEntry> sidecarCache_;  // folder path -> flags
    std::unique_ptr<LocaleDateFormatter> dateFolderFormatter_;
    // The search stamp's sidecar part; locks on its own.
    SidecarFolderStamps sidecarStamps_;

    std::mutex guardsMutex_;
    std::map<std::string, std::weak_ptr<std::mutex>> cacheFileGuards_;  // cache file -> generation guard

    std::mutex updateMutex_;
    std::condition_variable updateWake_;
    bool updateRequested_ = false;
    std::optional<std::chrono::steady_clock::time_point> retryAt_;
    bool stopping_ = false;
    std::thread updater_;
};

}  // namespace mevo
