#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/Theme.h"
#include "models/ThemeIndex.h"
#include "platform/Clock.h"
#include "services/themes/ThemeError.h"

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
class ThemeService {
public:
    // Told the new active theme (none when cleared) after the index naming it is saved and
    // the operation lock is released, in the order of those saves. Must not throw.
    using ActiveThemeHook = std::function<void(const std::optional<std::string>&)>;

    ThemeService(std::filesystem::path root, std::optional<std::filesystem::path> legacyRoot, ActiveThemeHook hook,
                 std::shared_ptr<const Clock> clock);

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

    std::mutex operationMutex_;
    std::mutex announceMutex_;
    mutable std::mutex cacheMutex_;  // held only to copy or swap the snapshot
    std::shared_ptr<const ThemeIndex> cached_;
    // The index file on disk did not read at the last load: it is set aside before a save
    // replaces it.
    bool indexFileUnreadable_ = false;
};

}  // namespace mevo
