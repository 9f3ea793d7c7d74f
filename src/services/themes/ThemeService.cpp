/*
 * Loads, caches and saves the theme index, and reads and writes the theme files beneath the root
 * folder. A load reads the index file, reconciles it with the folders on disk and saves it only if
 * that changed something; the result is then published as an immutable snapshot. Public methods
 * take the operation lock and call the "Locked" ones, which must not call back into them, since
 * the mutex is not recursive. The cache lock is held just long enough to copy or swap the pointer,
 * so readers can use a snapshot while an operation runs.
 */
#include "services/themes/ThemeService.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "models/ThemeJson.h"
#include "models/WireRecord.h"
#include "platform/AtomicFile.h"
#include "platform/FileDates.h"
#include "platform/FileMove.h"
#include "platform/Log.h"
#include "services/themes/ThemeNames.h"

namespace mevo {
namespace fs = std::filesystem;

// Touches no disk: folders are made and the index is read on first use.
ThemeService::ThemeService(fs::path root, std::optional<fs::path> legacyRoot, ActiveThemeHook hook,
                           std::shared_ptr<const Clock> clock, ThemeStorage storage)
    : root_(std::move(root)),
      legacyRoot_(std::move(legacyRoot)),
      hook_(std::move(hook)),
      clock_(std::move(clock)),
      storage_(std::move(storage)) {}

// Rounds down, so 12:00:05.900 becomes 12:00:05.
Clock::TimePoint ThemeService::indexTime() const {
    return std::chrono::floor<std::chrono::seconds>(clock_->now());
}

// The returned pointer keeps its snapshot alive even if setCache swaps in another one meanwhile.
std::shared_ptr<const ThemeIndex> ThemeService::cachedSnapshot() const {
    std::lock_guard lock(cacheMutex_);
    return cached_;
}

void ThemeService::setCache(std::shared_ptr<const ThemeIndex> index) {
    std::lock_guard lock(cacheMutex_);
    cached_ = std::move(index);
}

ThemeIndex ThemeService::currentIndex() {
    std::lock_guard lock(operationMutex_);
    return currentIndexLocked();
}

ThemeIndex ThemeService::loadIndex() {
    std::lock_guard lock(operationMutex_);
    ThemeIndex index = loadIndexLocked();
    // Needed for a load that changed nothing, as only saveIndexLocked fills the cache on the way.
    setCache(std::make_shared<const ThemeIndex>(index));
    return index;
}

void ThemeService::reloadIndex() {
    std::lock_guard lock(operationMutex_);
    // Until the new load finishes there is no snapshot, so activeThemeName waits for the operation
    // lock during a reload.
    setCache(nullptr);
    setCache(std::make_shared<const ThemeIndex>(loadIndexLocked()));
}

std::optional<std::string> ThemeService::activeThemeName() {
    auto snapshot = cachedSnapshot();
    if (!snapshot) {
        std::lock_guard lock(operationMutex_);
        // Another thread may have loaded the index while this one waited for the lock;
        // currentIndexLocked looks at the cache again before loading.
        snapshot = std::make_shared<const ThemeIndex>(currentIndexLocked());
    }
    if (!snapshot->activeTheme || snapshot->activeTheme->empty()) return std::nullopt;
    return snapshot->activeTheme;
}

std::string ThemeService::themeFileStamp(const std::string& name) const {
    const fs::path file = themeFolder(name) / "theme.json";
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return "-";
    // The separators keep the numbers apart. Nanoseconds are not padded, so 7 ns after second 100
    // reads "100.7" and 700000000 ns reads "100.700000000".
    return std::to_string(info.st_dev) + "/" + std::to_string(info.st_ino) + "/" + std::to_string(info.st_size) + "/" +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

Theme ThemeService::loadTheme(const std::string& name) const {
    const fs::path file = themeFolder(name) / "theme.json";
    std::error_code error;
    // A missing file is themeNotFound, while one that exists but can't be read or decoded is
    // readFailed. The index is not consulted.
    if (!fs::exists(file, error)) throw ThemeError::themeNotFound(name);
    const auto bytes = readFile(file);
    if (!bytes) throw ThemeError::readFailed("cannot read " + file.string());
    try {
        return Theme::fromJson(wire::parseBody(*bytes));
    } catch (const std::exception& decodeError) {
        throw ThemeError::readFailed(decodeError.what());
    }
}

ThemeIndex ThemeService::currentIndexLocked() {
    // Returns a copy, which callers may edit freely; other readers see nothing of it until
    // saveIndexLocked publishes it.
    if (auto snapshot = cachedSnapshot()) return *snapshot;
    ThemeIndex index = loadIndexLocked();
    setCache(std::make_shared<const ThemeIndex>(index));
    return index;
}

ThemeIndex ThemeService::loadIndexLocked() {
    // These steps come before the index is read and the folders are scanned, so whatever they
    // leave on disk is picked up by the same load.
    migrateLegacyLibrary();
    adoptRootDrops();
    writeArtworkGuide();

    ThemeIndex index;
    std::error_code error;
    // Reset on each load, so the flag speaks only for the latest read. A missing index file is a
    // normal empty start and leaves it false.
    indexFileUnreadable_ = false;
    if (fs::exists(indexFile(), error)) {
        try {
            const auto bytes = readFile(indexFile());
            if (!bytes) throw std::runtime_error("cannot read " + indexFile().string());
            index = ThemeIndex::fromJson(wire::parseBody(*bytes));
        } catch (const std::exception& readError) {
            logInfo(std::string("THEMES index unreadable \u2014 falling back to empty: ") + readError.what());
            indexFileUnreadable_ = true;
            index = ThemeIndex();
        }
    }

    bool changed = false;
    indexThemeFolders(index, changed);
    // After an unreadable index every usable folder counts as new, so this save usually follows at
    // once and sets the old file aside.
    if (changed) saveIndexLocked(index);
    return index;
}

void ThemeService::indexThemeFolders(ThemeIndex& index, bool& changed) {
    ensureThemesFolder();
    std::vector<std::string> folders;
    // This form throws if the listing fails. The load then stops, instead of taking the unseen
    // folders for deleted ones and dropping their entries.
    for (const auto& entry : fs::directory_iterator(themesFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) continue;
        std::error_code error;
        if (entry.is_directory(error) && !error) folders.push_back(name);
    }

    for (const auto& name : folders) {
        const fs::path folder = themeFolder(name);
        std::error_code error;
        // A folder with a theme.json is indexed without parsing it. One without is adopted only if
        // its name is valid and its artwork yields a theme. Those skipped here remain in
        // `folders`, so an entry they already have is not pruned below.
        if (!fs::exists(folder / "theme.json", error)) {
            if (!themes::isValidThemeName(name)) continue;
            const auto theme = themes::defaultArtworkTheme(folder);
            if (!theme) continue;
            try {
                writeThemeLocked(*theme, name);
            } catch (const std::exception&) {
                continue;  // tried again at the next load
            }
            logInfo("THEMES adopted screen-artwork folder '" + name + "' (" +
                    std::to_string(theme->screenImages ? theme->screenImages->size() : 0) + " slots)");
        }
        const bool indexed = std::any_of(index.themes.begin(), index.themes.end(),
                                         [&](const ThemeEntry& entry) { return entry.name == name; });
        if (indexed) continue;
        const FileDates dates = fileDates(folder);
        auto wholeSeconds = [](Clock::TimePoint time) { return std::chrono::floor<std::chrono::seconds>(time); };
        // Missing dates fall back in turn: no creation date gives the current time, and no
        // modification date gives the creation date.
        const auto created = dates.created ? wholeSeconds(*dates.created) : indexTime();
        const auto modified = dates.modified ? wholeSeconds(*dates.modified) : created;
        index.themes.push_back(ThemeEntry{name, name, created, modified});
        changed = true;
    }

    // Entries whose folder is gone are dropped. This must come before the active and fallback
    // names are checked, so that a name just dropped is cleared in the same pass.
    const std::set<std::string> present(folders.begin(), folders.end());
    const auto before = index.themes.size();
    std::erase_if(index.themes, [&](const ThemeEntry& entry) { return !present.count(entry.name); });
    if (index.themes.size() != before) changed = true;

    // Schedule entries are not cleaned here; applySchedule passes over those whose theme is not
    // indexed.
    auto clearWhenGone = [&](std::optional<std::string>& name) {
        if (!name) return;
        const bool found = std::any_of(index.themes.begin(), index.themes.end(),
                                       [&](const ThemeEntry& entry) { return entry.name == *name; });
        if (found) return;
        name.reset();
        changed = true;
    };
    clearWhenGone(index.activeTheme);
    clearWhenGone(index.fallbackTheme);
}

void ThemeService::saveIndexLocked(const ThemeIndex& index) {
    ensureRootFolder();
    std::string text;
    try {
        // Encoding comes before the index file is touched, so a failure here leaves both the file
        // and the cache as they were.
        text = themeJsonText(index.toJson());
    } catch (const std::exception& encodeError) {
        throw ThemeError::writeFailed(encodeError.what());
    }
    // The file that did not read may hold what staff still want (active theme, schedule).
    if (indexFileUnreadable_) {
        // Has to happen before the write below, which would replace the unreadable content.
        // Clearing the flag keeps later saves from setting aside a good file.
        keepUnreadableAside(indexFile(), "THEMES");
        indexFileUnreadable_ = false;
    }
    writeThemeStoreFile(indexFile(), text);
    // Published only after the write, so an exception from it leaves the earlier snapshot in
    // place.
    setCache(std::make_shared<const ThemeIndex>(index));
}

void ThemeService::writeThemeLocked(const Theme& theme, const std::string& name) {
    ensureThemeFolder(name);
    std::string text;
    try {
        text = themeJsonText(theme.toJson());
    } catch (const std::exception& encodeError) {
        throw ThemeError::writeFailed(encodeError.what());
    }
    writeThemeFileLocked(name, "theme.json", text);
}

void ThemeService::writeThemeFileLocked(const std::string& themeName, const std::string& fileName,
                                        std::string_view bytes) {
    const fs::path file = themeFolder(themeName) / fileName;
    std::error_code error;
    // The size of the file being replaced is passed along with the new size, so the storage rules
    // can take both into account. On failure file_size returns the largest possible value, hence
    // the 0 when `error` is set.
    const auto replaced = fs::is_regular_file(file, error) ? fs::file_size(file, error) : 0;
    storage_.requireRoom(themeFolder(themeName), bytes.size(), error ? 0 : replaced);
    // Made after the room check, so a refusal creates no folder here.
    ensureThemeFolder(themeName);
    writeThemeStoreFile(file, bytes);
}

void ThemeService::ensureRootFolder() const { fs::create_directories(root_); }

void ThemeService::ensureThemesFolder() const {
    ensureRootFolder();
    fs::create_directories(themesFolder());
}

void ThemeService::ensureThemeFolder(const std::string& name) const {
    ensureThemesFolder();
    fs::create_directories(themeFolder(name));
}

void ThemeService::announce(OperationLock& lock, const Announcement& announcement) {
    // An empty outer optional means the active theme did not change. A set one holding none means
    // it was cleared, and the hook is told so.
    if (!announcement || !hook_) return;
    // If one thread saves A and another then saves B, the second can't reach the hook first. The
    // hook runs with this mutex held, so it must not itself make a change that is announced.
    std::lock_guard announcing(announceMutex_);
    lock.unlock();
    try {
        hook_(*announcement);
    } catch (const std::exception& error) {
        // The saved index stands when the hook fails; the failure is only logged.
        logError("THEMES active theme change could not be applied", error);
    }
}

}  // namespace mevo
