#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/MediaLibraryIndex.h"
#include "platform/Clock.h"
#include "platform/ImageHeader.h"
#include "services/media/MediaLibraryError.h"
#include "services/themes/ThemeStorage.h"

namespace mevo {

struct MediaIngestResult {
    std::string setName;
    int added = 0;
    std::vector<std::string> skipped;  // in sorted order
};

// One file to bring into the library for an element, in a language variant or the base one.
struct MediaAssetSource {
    std::filesystem::path file;
    std::string slotKey;
    std::optional<std::string> language;  // "es", "fr" or none
};

// Reusable screen artwork under "<kiosk root>/Media Library", catalogued in
// "MediaLibraryIndex.json" beside it. Themes never depend on it: placing an asset copies its
// file into the theme. Operations run one at a time under the service's own lock, so a long
// copy here never stalls the theme store or the kiosk path. Files come in whole through
// copyFileIntoPlace under "lib_<element>[_<language>]_<millis>[-n].<ext>"; the index is
// written atomically; a run that fails removes the files it copied. A record naming an
// unsafe file (a path, "..", "", ".", control characters) is never resolved or deleted on
// disk.
class MediaLibraryService {
public:
    // Names in the library folder; throws std::filesystem::filesystem_error when the folder
    // cannot be listed. Tests replace it to make a listing fail.
    using FolderListing = std::function<std::vector<std::string>(const std::filesystem::path&)>;

    // Copies into the library leave the free-space floor of `storage` (the theme store's).
    MediaLibraryService(std::filesystem::path kioskRoot, std::shared_ptr<const Clock> clock,
                        FolderListing listLibrary = {}, ThemeStorage storage = ThemeStorage());

    std::filesystem::path libraryFolder() const { return kioskRoot_ / "Media Library"; }
    std::filesystem::path indexFile() const { return libraryFolder() / "MediaLibraryIndex.json"; }

    // Every asset in stored order, the catalogue loaded afresh and reconciled with the folder:
    // files gone by hand leave it, artwork dropped in by hand joins the set "Dropped In".
    std::vector<MediaAsset> allAssets();
    // The same, under the name the theme builder uses.
    std::vector<MediaAsset> reloadIndex() { return allAssets(); }

    // A designer's folder as one set (named after the folder unless `setName` is given); every
    // recognised artwork file is added, several per element included.
    MediaIngestResult ingestFolder(const std::filesystem::path& folder,
                                   const std::optional<std::string>& setName = std::nullopt);
    // Adds the items of a known element and image type under `setName`; others are skipped.
    // Saves the index even when nothing was added. Returns the number added.
    int addAssets(const std::vector<MediaAssetSource>& items, const std::string& setName);
    // One image for `slotKey` into the set "Uploads".
    MediaAsset addUploadedImage(const std::filesystem::path& source, const std::string& slotKey,
                                const std::optional<std::string>& language);
    // Unknown ids change nothing; a file that cannot be deleted still leaves the index.
    void deleteAsset(const std::string& id);
    // The assets whose set name is exactly `setName`; the index is saved even when none are.
    void deleteSet(const std::string& setName);
    // The asset's file when its name is safe and the file exists. Never fails.
    std::optional<std::filesystem::path> fileURL(const MediaAsset& asset) const;

    // Unicode white space and line breaks trimmed from both ends, at most 64 user-perceived
    // characters, "Uploads" when nothing is left.
    static std::string sanitizeSetName(std::string_view name);
    // From the image's header alone; none when it gives no size.
    static std::optional<PixelSize> imagePixelSize(const std::filesystem::path& file);

private:
    using Lock = std::lock_guard<std::mutex>;

    // Everything below runs with mutex_ held.
    MediaLibraryIndex currentIndexLocked();
    MediaLibraryIndex loadIndexLocked();
    void saveIndexLocked(const MediaLibraryIndex& index);
    void ensureLibraryFolder() const;
    int addAssetsLocked(const std::vector<MediaAssetSource>& items, const std::string& setName);
    MediaAsset copyInLocked(const MediaAssetSource& item, const std::string& extension, const std::string& setName);
    // Runs `run`, which appends copied-in assets to `index` after its first `before`; when it
    // throws, the files of those assets are deleted before the failure goes on.
    void withdrawnOnFailure(const MediaLibraryIndex& index, std::size_t before, const std::function<void()>& run);
    std::string copyIntoLibrary(const std::filesystem::path& source, const std::string& slotKey,
                                const std::optional<std::string>& language, const std::string& extension);
    void deleteFile(const std::string& name) const;
    // The index stores whole seconds; new records hold what the file will read back as.
    Clock::TimePoint indexTime() const;

    const std::filesystem::path kioskRoot_;
    const std::shared_ptr<const Clock> clock_;
    const ThemeStorage storage_;
    const FolderListing listLibrary_;

    std::mutex mutex_;
    std::optional<MediaLibraryIndex> cachedIndex_;
    // The index file on disk did not read at the last load: it is kept aside once before a
    // save replaces it.
    bool indexFileUnreadable_ = false;
};

}  // namespace mevo
