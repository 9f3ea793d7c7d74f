#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "models/Theme.h"
#include "models/ThemeImageSlot.h"
#include "models/ThemeIndex.h"
#include "platform/Clock.h"
#include "platform/ZipArchive.h"
#include "services/themes/ThemeError.h"
#include "services/themes/ThemeStorage.h"

namespace mevo {

// The kiosk themes on disk under the kiosk folder (the root): "ThemeIndex.json" (themes,
// active and fallback theme, date schedule), "Themes/<name>/theme.json" with each theme's
// files, and the artwork guide for staff. One object owns the root.
//
// Operations that change the store run one at a time under one operation lock. The index
// is kept as an immutable snapshot, swapped on every load and save, so the kiosk path
// (activeThemeName, loadTheme) never waits behind a long operation once an index is cached.
// Failures are ThemeError, or std::filesystem::filesystem_error for folders that cannot be
// made, listed or removed.
// One stored element image of a theme, for the builder's listing.
struct ScreenImageFile {
    std::filesystem::path url;
    std::string slotKey;
    std::optional<std::string> language;  // "es", "fr", or none for the base image
    bool operator==(const ScreenImageFile&) const = default;
};

struct ArtworkImportResult {
    std::string themeName;
    int filesImported = 0;
    int slotCount = 0;
    std::vector<std::string> skippedFiles;
};

class ThemeService {
public:
    // Told the new active theme (none when cleared) after the index naming it is saved and
    // the operation lock is released, in the order of those saves. Must not throw.
    using ActiveThemeHook = std::function<void(const std::optional<std::string>&)>;

    // Every write of theme data (publish, save, asset, artwork, import) first asks `storage`
    // for room; a refusal is writeFailed and nothing changes.
    ThemeService(std::filesystem::path root, std::optional<std::filesystem::path> legacyRoot, ActiveThemeHook hook,
                 std::shared_ptr<const Clock> clock, ThemeStorage storage = ThemeStorage());

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path themesFolder() const { return root_ / "Themes"; }
    std::filesystem::path themeFolder(const std::string& name) const { return themesFolder() / name; }
    std::filesystem::path indexFile() const { return root_ / "ThemeIndex.json"; }

    // The index: the cached one, else loaded (and cached).
    ThemeIndex currentIndex();
    // Runs the full load (migration, root drops, guide, folder scan) and caches the result.
    ThemeIndex loadIndex();
    // Drops the cached index and loads it again; a failed load leaves none cached.
    void reloadIndex();

    // The kiosk path. The active theme's name, none when unset or empty; the cached snapshot
    // when there is one, else a load under the operation lock (its failure is thrown).
    std::optional<std::string> activeThemeName();
    // Reads "Themes/<name>/theme.json" without any lock: it is only ever replaced whole.
    Theme loadTheme(const std::string& name) const;
    // Changes whenever loadTheme(name) may answer differently: the file's identity, size and
    // modification time ("-" while there is none). The file is replaced whole, so a new
    // version is a new file.
    std::string themeFileStamp(const std::string& name) const;

    ThemeEntry createTheme(const std::string& name, const std::optional<std::string>& displayName, const Theme& theme);
    void saveTheme(const Theme& theme, const std::string& name);
    // Stores a kiosk's theme.json: the bytes as sent (with a stored online package list
    // carried over when they have none), the entry made or updated, then activated when asked.
    // Bytes that do not read as a theme are refused with readFailed and nothing changes.
    void publishFromKiosk(const std::string& name, const std::optional<std::string>& displayName, std::string_view bytes,
                          bool activate);
    void writeAsset(const std::string& name, const std::string& fileName, std::string_view bytes);
    void setDisplayName(const std::string& name, const std::string& displayName);
    void deleteTheme(const std::string& name);
    void setActiveTheme(const std::optional<std::string>& name);
    void setFallbackTheme(const std::optional<std::string>& name);

    // The date schedule.
    std::vector<ThemeScheduleEntry> scheduleEntries(const std::string& themeName);
    void addScheduleEntry(const ThemeScheduleEntry& entry);
    void updateScheduleEntry(const ThemeScheduleEntry& entry);
    void removeScheduleEntry(const std::string& id);
    std::optional<std::string> scheduledThemeName(Clock::TimePoint now);
    // Activates the scheduled theme, else the fallback; entries naming a theme that is not
    // indexed are passed over.
    void applySchedule(Clock::TimePoint now);

    // Per-element screen artwork and hidden elements. Stores bring the new file in first, save
    // the record second and delete the element's older files last, so the saved record never
    // names a missing file and the current file may be chosen again.
    Theme setSlotHidden(const std::string& slotKey, bool hidden, const std::string& themeName);
    Theme setScreenImage(const std::filesystem::path& source, const std::string& slotKey,
                         const std::optional<std::string>& language, const std::string& themeName);
    Theme removeScreenImage(const std::string& slotKey, const std::optional<std::string>& language,
                            const std::string& themeName);
    std::vector<ScreenImageFile> screenImageFiles(const std::string& themeName) const;
    // Deletes the files `theme` names as element images and every "screen_" file; never fails.
    void clearScreenImageFiles(const std::string& themeName, const Theme& theme);

    // A designer's folder of artwork as a theme named after it (or `name`), created when
    // missing; the theme's element images become the folder's.
    ArtworkImportResult importArtworkFolder(const std::filesystem::path& folder,
                                            const std::optional<std::string>& name = std::nullopt);

    // Image and video assets, each copied in under "<kind>_<millis>.<ext>". The single kinds
    // (slot image, splash video, package graphic) delete their earlier files once the record
    // naming the new one is saved.
    Theme setImage(const std::filesystem::path& source, ThemeImageSlot slot, const std::string& themeName);
    Theme removeImage(ThemeImageSlot slot, const std::string& themeName);
    Theme addBackground(const std::filesystem::path& source, const std::string& themeName);
    Theme removeBackground(const std::string& fileName, const std::string& themeName);
    Theme setSplashVideo(const std::filesystem::path& source, const std::string& themeName);
    Theme removeSplashVideo(const std::string& themeName);
    Theme addCarouselImage(const std::filesystem::path& source, const std::string& themeName);
    Theme removeCarouselImage(const std::string& fileName, const std::string& themeName);
    Theme setPackageGraphic(const std::filesystem::path& source, const std::string& plu, const std::string& themeName);
    Theme removePackageGraphic(const std::string& plu, const std::string& themeName);
    // The file of that name in the theme folder when it exists; none for a name that is not one
    // plain file name or whose link leads out of the folder.
    std::optional<std::filesystem::path> assetURL(const std::string& fileName, const std::string& themeName) const;
    // Deletes the theme folder's files of `prefix` (isAssetVariant) for `types`; never fails.
    void deleteAssetFile(const std::string& prefix, const std::set<std::string>& types, const std::string& themeName);

    // A theme carried between installations as one zip: its folder under "<name>/" with a
    // "bundle.json" naming it and its schedule. An existing destination is replaced.
    void exportBundle(const std::string& themeName, const std::filesystem::path& destination);
    // Adds the bundle's theme under a free name (the bundle's, "-Imported", then numbered)
    // with its schedule entries; returns the name. A crafted archive is refused whole.
    std::string importBundle(const std::filesystem::path& source, const zip::ExtractLimits& limits = {});

    // Makes an old single "theme.json" in the root a theme ("Legacy", "Legacy-2", ...).
    void adoptLegacyThemeFile();

private:
    // Set by an operation that changed the active theme: the new name, or none when cleared.
    using Announcement = std::optional<std::optional<std::string>>;
    using OperationLock = std::unique_lock<std::mutex>;

    // Everything below runs with the operation lock held.
    ThemeIndex currentIndexLocked();
    ThemeIndex loadIndexLocked();
    void saveIndexLocked(const ThemeIndex& index);
    void writeThemeLocked(const Theme& theme, const std::string& name);
    // One file of a theme folder (made when missing), replaced whole once the storage rules
    // leave room for it.
    void writeThemeFileLocked(const std::string& themeName, const std::string& fileName, std::string_view bytes);
    ThemeEntry createThemeLocked(const std::string& name, const std::optional<std::string>& displayName,
                                 const Theme& theme);
    void saveThemeLocked(const Theme& theme, const std::string& name);
    // Throws themeNotFound unless the index has `name`.
    void requireIndexedLocked(const std::string& name);

    // One file brought into a theme folder. The record change returns a file the element
    // named before that is to go once the new record is saved.
    struct Incoming {
        std::string prefix;
        const std::vector<std::string>* types;  // in the order refusals list them
        std::string copyMessage;
        bool replacesEarlier;  // earlier files of the prefix are deleted after the save
    };
    using RecordChange = std::function<std::optional<std::string>(Theme&, const std::string& newName)>;
    Theme bringInLocked(const std::filesystem::path& source, const std::string& themeName, const Incoming& incoming,
                        const RecordChange& change);
    // Copies `source` into the theme folder as "<prefix>_<millis>.<ext>"; returns that name.
    std::string copyAssetLocked(const std::filesystem::path& source, const std::string& themeName,
                                const std::string& prefix, const std::string& extension,
                                const std::string& copyMessage, bool replacesEarlier, Clock::TimePoint stamp);
    // Loads, changes and saves the record first, then deletes the files the change returned.
    Theme changeThemeLocked(const std::string& themeName,
                            const std::function<std::vector<std::string>(Theme&)>& change);
    void deleteAssetFilesLocked(const std::string& themeName, const std::string& prefix,
                                const std::set<std::string>& types, const std::set<std::string>& spare) const;
    void removeThemeFileLocked(const std::string& themeName, const std::optional<std::string>& fileName,
                               const std::set<std::string>& spare) const;
    void clearScreenImageFilesLocked(const std::string& themeName, const Theme& theme,
                                     const std::set<std::string>& spare) const;

    void ensureRootFolder() const;
    void ensureThemesFolder() const;
    void ensureThemeFolder(const std::string& name) const;
    Announcement setActiveThemeLocked(const std::optional<std::string>& name);
    std::optional<std::string> scheduledThemeNameLocked(const ThemeIndex& index, Clock::TimePoint now) const;
    void indexThemeFolders(ThemeIndex& index, bool& changed);

    void migrateLegacyLibrary();
    void adoptRootDrops();
    void writeArtworkGuide();

    // Releases the operation lock, then tells the hook, holding the notification lock from
    // before the release so that announcements keep the order of their saves.
    void announce(OperationLock& lock, const Announcement& announcement);

    // The index stores whole seconds; the cache holds what the file will read back as.
    Clock::TimePoint indexTime() const;

    std::shared_ptr<const ThemeIndex> cachedSnapshot() const;
    void setCache(std::shared_ptr<const ThemeIndex> index);

    const std::filesystem::path root_;
    const std::optional<std::filesystem::path> legacyRoot_;
    const ActiveThemeHook hook_;
    const std::shared_ptr<const Clock> clock_;
    const ThemeStorage storage_;

    std::mutex operationMutex_;
    std::mutex announceMutex_;
    mutable std::mutex cacheMutex_;  // held only to copy or swap the snapshot
    std::shared_ptr<const ThemeIndex> cached_;
    // The index file on disk did not read at the last load: it is set aside before a save
    // replaces it.
    bool indexFileUnreadable_ = false;
};

}  // namespace mevo
