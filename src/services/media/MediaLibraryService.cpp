/*
 * Keeps a folder of screen artwork together with an index file describing its images. Calls that
 * read or change the index take the mutex, then use the methods ending in Locked, which expect it
 * held. Additions copy files in before the index is saved and withdraw them when that fails;
 * deletions remove files first and save after. Loading reconciles the index with the folder:
 * entries without a file drop out, and files with a recognised name are adopted. cachedIndex_
 * holds the last index loaded or saved until allAssets clears it.
 */
#include "services/media/MediaLibraryService.h"

#include <algorithm>

#include "models/ScreenArtworkCatalog.h"
#include "models/ThemeJson.h"
#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/FileMove.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "services/themes/ThemeNames.h"

namespace mevo {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMaxSetNameLength = 64;
// "-2" ... before a name counts as unobtainable: far past any burst in one millisecond.
constexpr int kMaxNameSuffix = 1000;

std::vector<std::string> listFolder(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    // The order is whatever the system gives, and hidden entries and folders are included, so
    // callers sort and filter. An error midway throws, since a shortened list would make the load
    // drop assets whose files still exist.
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    if (error) throw fs::filesystem_error("cannot list folder", folder, error);
    return names;
}

std::optional<std::string> languageCode(ArtworkFileLanguage language) {
    if (language == ArtworkFileLanguage::spanish) return "es";
    if (language == ArtworkFileLanguage::french) return "fr";
    return std::nullopt;
}

// No language at all is valid too. The codes must match those languageCode gives.
bool isKnownLanguage(const std::optional<std::string>& language) {
    return !language || *language == "es" || *language == "fr";
}

bool isImageType(const std::string& extension) {
    const auto& types = ScreenArtworkCatalog::imageExtensions();
    return std::find(types.begin(), types.end(), extension) != types.end();
}

bool isKnownSlot(const std::string& key) { return ScreenArtworkCatalog::slotLabels().count(key) != 0; }

std::string lastComponent(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    // After a trailing "/" the last part is empty, so "/art/Summer/" takes the name from its
    // parent path and gives "Summer", as "/art/Summer" does.
    return normal.has_filename() ? normal.filename().string() : normal.parent_path().filename().string();
}

}  // namespace

// An empty listLibrary falls back to listFolder. A listing passed in serves the library folder
// only; ingestFolder calls listFolder itself.
MediaLibraryService::MediaLibraryService(fs::path kioskRoot, std::shared_ptr<const Clock> clock,
                                         FolderListing listLibrary, ThemeStorage storage)
    : kioskRoot_(std::move(kioskRoot)),
      clock_(std::move(clock)),
      storage_(std::move(storage)),
      listLibrary_(listLibrary ? std::move(listLibrary) : FolderListing(listFolder)) {}

Clock::TimePoint MediaLibraryService::indexTime() const {
    // Rounds down to whole seconds: 12:00:05.900 is recorded as 12:00:05.
    return std::chrono::floor<std::chrono::seconds>(clock_->now());
}

std::string MediaLibraryService::sanitizeSetName(std::string_view name) {
    // Trimming comes first, so outer spaces do not use up the length and a name of spaces alone
    // becomes "Uploads".
    const std::string trimmed = unicode::trimWhiteSpace(name);
    if (trimmed.empty()) return "Uploads";
    return unicode::graphemePrefix(trimmed, kMaxSetNameLength);
}

std::optional<PixelSize> MediaLibraryService::imagePixelSize(const fs::path& file) { return readPixelSize(file); }

std::vector<MediaAsset> MediaLibraryService::allAssets() {
    Lock lock(mutex_);
    // Dropping the cache makes files added to or removed from the folder by hand show up. The load
    // may save the reconciled index, so even this read can throw a write error.
    cachedIndex_.reset();
    return currentIndexLocked().assets;
}

// Hands out a copy: callers change it freely, and if they fail before saving, the cached index is
// still the old one.
MediaLibraryIndex MediaLibraryService::currentIndexLocked() {
    if (cachedIndex_) return *cachedIndex_;
    MediaLibraryIndex index = loadIndexLocked();
    cachedIndex_ = index;
    return index;
}

MediaLibraryIndex MediaLibraryService::loadIndexLocked() {
    MediaLibraryIndex index;
    indexFileUnreadable_ = false;
    std::error_code error;
    // A library with no index file yet starts from an empty index, without a log line.
    if (fs::exists(indexFile(), error)) {
        try {
            const auto bytes = readFile(indexFile());
            if (!bytes) throw std::runtime_error("cannot read " + indexFile().string());
            index = MediaLibraryIndex::fromJson(wire::parseBody(*bytes));
        } catch (const std::exception& readError) {
            logInfo(std::string("MEDIA library index unreadable \u2014 falling back to empty: ") + readError.what());
            // Remembered for the next save, which sets the file aside before writing a new one.
            indexFileUnreadable_ = true;
            index = MediaLibraryIndex();
        }
    }
    // With no folder there is nothing to compare with, so the entries are kept as read.
    if (!fs::is_directory(libraryFolder(), error)) return index;

    std::vector<std::string> names;
    try {
        names = listLibrary_(libraryFolder());
    } catch (const std::exception& listError) {
        // Reconciling against nothing would drop every asset whose file is still there.
        logError("MEDIA library folder cannot be listed; catalogue kept as read", listError);
        return index;
    }

    bool changed = false;
    const auto before = index.assets.size();
    std::erase_if(index.assets, [&](const MediaAsset& asset) {
        return std::find(names.begin(), names.end(), asset.file) == names.end();
    });
    changed = index.assets.size() != before;

    // Sorted so that adopted files are added in the same order whatever order the listing had.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        if (name.starts_with(".")) continue;
        const bool recorded = std::any_of(index.assets.begin(), index.assets.end(),
                                          [&](const MediaAsset& asset) { return asset.file == name; });
        if (recorded) continue;
        const auto match = ScreenArtworkCatalog::slotForFilename(name);
        // A name that matches no slot stays in the folder but is not recorded.
        if (!match) continue;
        // A file whose size cannot be read is still adopted, just without width and height.
        const auto size = imagePixelSize(libraryFolder() / name);
        index.assets.push_back(MediaAsset{randomUuid(), name, match->slot, languageCode(match->language), "Dropped In",
                                          size ? std::optional<std::int64_t>(size->width) : std::nullopt,
                                          size ? std::optional<std::int64_t>(size->height) : std::nullopt,
                                          indexTime()});
        changed = true;
    }
    // Saves only after a real change, so an ordinary read does not rewrite the index.
    if (changed) saveIndexLocked(index);
    return index;
}

void MediaLibraryService::saveIndexLocked(const MediaLibraryIndex& index) {
    ensureLibraryFolder();
    std::string text;
    try {
        // Encoded before the file is touched, so an index that cannot be encoded leaves the stored
        // one in place.
        text = themeJsonText(index.toJson());
    } catch (const std::exception& encodeError) {
        throw MediaLibraryError::writeFailed(encodeError.what());
    }
    // The file that did not read may still list what staff want back.
    if (indexFileUnreadable_) {
        keepUnreadableAside(indexFile(), "MEDIA");
        // Cleared so that later saves do not set aside the good file written below.
        indexFileUnreadable_ = false;
    }
    if (auto failure = writeFileAtomically(indexFile(), text)) throw MediaLibraryError::writeFailed(*failure);
    // Cached only once the write has succeeded; after a failure the cache does not claim entries
    // the disk lacks.
    cachedIndex_ = index;
}

void MediaLibraryService::ensureLibraryFolder() const { fs::create_directories(libraryFolder()); }

MediaIngestResult MediaLibraryService::ingestFolder(const fs::path& folder, const std::optional<std::string>& setName) {
    Lock lock(mutex_);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        throw MediaLibraryError::readFailed("'" + lastComponent(folder) + "' is not a folder.");
    }
    MediaIngestResult result;
    // A given set name wins over the folder's own, and both go through the same trimming and
    // length limit.
    result.setName = sanitizeSetName(setName ? *setName : lastComponent(folder));

    std::vector<std::string> names = listFolder(folder);
    std::sort(names.begin(), names.end());
    std::vector<MediaAssetSource> items;
    for (const auto& name : names) {
        // Hidden files are neither added nor reported as skipped.
        if (name.starts_with(".")) continue;
        if (const auto match = ScreenArtworkCatalog::slotForFilename(name)) {
            items.push_back({folder / name, match->slot, languageCode(match->language)});
        } else {
            result.skipped.push_back(name);
        }
    }
    // Thrown before anything is copied, so a wrongly chosen folder leaves the library unchanged.
    if (items.empty()) {
        throw MediaLibraryError::readFailed("No screen artwork found in '" + result.setName +
                                            "'. Expected files named like Kiosk_HomeScreen_FullBackground.png.");
    }
    // May be fewer than the items, because addAssetsLocked passes over file types it does not
    // accept.
    result.added = addAssetsLocked(items, result.setName);
    logInfo("MEDIA library ingested set '" + result.setName + "': " + std::to_string(result.added) + " files, " +
            std::to_string(result.skipped.size()) + " skipped");
    return result;
}

int MediaLibraryService::addAssets(const std::vector<MediaAssetSource>& items, const std::string& setName) {
    Lock lock(mutex_);
    return addAssetsLocked(items, setName);
}

int MediaLibraryService::addAssetsLocked(const std::vector<MediaAssetSource>& items, const std::string& setName) {
    MediaLibraryIndex index = currentIndexLocked();
    ensureLibraryFolder();
    // Marks where the new assets start, both for the clean-up after a failure and for the count:
    // 10 before and 12 after returns 2.
    const auto before = index.assets.size();
    withdrawnOnFailure(index, before, [&] {
        for (const auto& item : items) {
            const std::string extension = themes::lowerExtension(item.file);
            // Unsuitable items in a batch are dropped without an error, whereas addUploadedImage
            // throws on the same checks.
            if (!isImageType(extension) || !isKnownSlot(item.slotKey) || !isKnownLanguage(item.language)) continue;
            index.assets.push_back(copyInLocked(item, extension, setName));
        }
        // One save covers the batch. If a copy or this save fails, the files added so far are
        // withdrawn, so the batch goes in as a whole or not at all.
        saveIndexLocked(index);
    });
    return static_cast<int>(index.assets.size() - before);
}

// The index must be the very object run appends to, and before its size when run starts. With
// before at 10 and a failure after two copies, the files of assets 10 and 11 are deleted, and the
// same exception goes on to the caller.
void MediaLibraryService::withdrawnOnFailure(const MediaLibraryIndex& index, std::size_t before,
                                             const std::function<void()>& run) {
    try {
        run();
    } catch (...) {
        // The index never named these files and its load adopts no "lib_" name: left here
        // they would stay in the folder for good.
        for (auto asset = index.assets.begin() + static_cast<std::ptrdiff_t>(before); asset != index.assets.end();
             ++asset) {
            deleteFile(asset->file);
        }
        throw;
    }
}

MediaAsset MediaLibraryService::addUploadedImage(const fs::path& source, const std::string& slotKey,
                                                 const std::optional<std::string>& language) {
    Lock lock(mutex_);
    // The checks come before the index is loaded or a file copied, so a refused upload changes
    // nothing.
    if (!isKnownSlot(slotKey)) throw MediaLibraryError::unknownSlot(slotKey);
    const std::string extension = themes::lowerExtension(source);
    if (!isImageType(extension)) throw MediaLibraryError::unsupportedFileType(extension);
    // The code becomes part of a file name.
    if (!isKnownLanguage(language)) throw MediaLibraryError::writeFailed("Unknown language variant '" + *language + "'.");
    MediaLibraryIndex index = currentIndexLocked();
    ensureLibraryFolder();
    const auto before = index.assets.size();
    withdrawnOnFailure(index, before, [&] {
        index.assets.push_back(copyInLocked({source, slotKey, language}, extension, "Uploads"));
        saveIndexLocked(index);
    });
    // The last asset is the one just added, since a failure would already have thrown.
    return index.assets.back();
}

MediaAsset MediaLibraryService::copyInLocked(const MediaAssetSource& item, const std::string& extension,
                                             const std::string& setName) {
    const std::string name = copyIntoLibrary(item.file, item.slotKey, item.language, extension);
    // Measured on the copy in the library, which is the file the entry describes. An unreadable
    // size leaves width and height empty and does not stop the import.
    const auto size = imagePixelSize(libraryFolder() / name);
    return MediaAsset{randomUuid(),
                      name,
                      item.slotKey,
                      item.language,
                      sanitizeSetName(setName),
                      size ? std::optional<std::int64_t>(size->width) : std::nullopt,
                      size ? std::optional<std::int64_t>(size->height) : std::nullopt,
                      indexTime()};
}

std::string MediaLibraryService::copyIntoLibrary(const fs::path& source, const std::string& slotKey,
                                                 const std::optional<std::string>& language,
                                                 const std::string& extension) {
    // The time is read once, so the names tried below differ only in their suffix.
    const std::string stem =
        themes::elementFileStem("lib", slotKey, language) + "_" + themes::timestampMillis(clock_->now());
    const std::string failure = "Could not copy '" + source.filename().string() + "': ";
    std::error_code sizeError;
    const auto incoming = fs::file_size(source, sizeError);
    // When the source's size cannot be read, room is asked for 0 bytes, which leaves it to the
    // copy below to report what is wrong with the source.
    if (!storage_.volumeHasRoom(libraryFolder(), sizeError ? 0 : incoming)) {
        throw MediaLibraryError::writeFailed("Not enough free space");
    }
    // The first try has no suffix, then come "-2", "-3" and so on up to "-1000".
    for (int suffix = 1; suffix <= kMaxNameSuffix; ++suffix) {
        const std::string name = stem + (suffix == 1 ? "" : "-" + std::to_string(suffix)) + "." + extension;
        const fs::path target = libraryFolder() / name;
        std::error_code error;
        if (fs::exists(fs::symlink_status(target, error))) continue;
        // Never replaces: a name taken between the look and the rename is passed over too.
        error = copyFileIntoPlace(source, target, Placement::keepExisting);
        if (!error) return name;
        // Only a taken name is worth another suffix; other errors end the import at once.
        if (error != std::errc::file_exists) throw MediaLibraryError::writeFailed(failure + error.message());
    }
    throw MediaLibraryError::writeFailed(failure + "no free file name");
}

void MediaLibraryService::deleteFile(const std::string& name) const {
    // The name may come from the index file, so one that is not a plain file name is left alone:
    // joined to the folder path, it could point elsewhere.
    if (!themes::isPlainFileName(name)) return;
    // A file that is already gone or cannot be removed does not stop the caller from updating the
    // index.
    std::error_code ignored;
    fs::remove(libraryFolder() / name, ignored);
}

void MediaLibraryService::deleteAsset(const std::string& id) {
    Lock lock(mutex_);
    MediaLibraryIndex index = currentIndexLocked();
    const auto found =
        std::find_if(index.assets.begin(), index.assets.end(), [&](const MediaAsset& asset) { return asset.id == id; });
    // An unknown id is no error, and nothing is saved.
    if (found == index.assets.end()) return;
    // The file goes before the entry. If the save then fails, a later load drops the entry for
    // want of its file; the other way round, a left-over "lib_" file would not be adopted again.
    deleteFile(found->file);
    index.assets.erase(found);
    saveIndexLocked(index);
}

void MediaLibraryService::deleteSet(const std::string& setName) {
    Lock lock(mutex_);
    MediaLibraryIndex index = currentIndexLocked();
    // The predicate also deletes the file, which works because erase_if asks about each asset
    // exactly once.
    std::erase_if(index.assets, [&](const MediaAsset& asset) {
        // An exact match against stored names, which are already trimmed and shortened, so the
        // name must be given as the asset carries it.
        if (asset.setName != setName) return false;
        deleteFile(asset.file);
        return true;
    });
    saveIndexLocked(index);
}

// Takes no lock and only looks at the disk, so the file may be gone by the time the caller opens
// the path.
std::optional<fs::path> MediaLibraryService::fileURL(const MediaAsset& asset) const {
    if (!themes::isPlainFileName(asset.file)) return std::nullopt;
    const fs::path file = libraryFolder() / asset.file;
    std::error_code error;
    if (!fs::exists(file, error)) return std::nullopt;
    return file;
}

}  // namespace mevo
