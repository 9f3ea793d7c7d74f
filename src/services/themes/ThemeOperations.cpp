/*
 * Creates, saves, publishes, renames and deletes themes, and sets which one is active or the
 * fallback. A change to the index is made on a local copy from currentIndexLocked() and counts
 * only once saveIndexLocked() has stored it. Methods ending in Locked expect operationMutex_ to be
 * held already, which lets them be combined under one lock. Where the active theme may change,
 * announce() comes last and is handed the lock, after the index is saved.
 */
#include <algorithm>

#include "models/ThemeJson.h"
#include "models/WireRecord.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace fs = std::filesystem;
namespace {

// The pointer leads into the caller's own copy of the index and is no longer valid once themes are
// added to or erased from it.
ThemeEntry* findEntry(ThemeIndex& index, const std::string& name) {
    const auto it = std::find_if(index.themes.begin(), index.themes.end(),
                                 [&](const ThemeEntry& entry) { return entry.name == name; });
    return it == index.themes.end() ? nullptr : &*it;
}

}  // namespace

ThemeEntry ThemeService::createTheme(const std::string& name, const std::optional<std::string>& displayName,
                                     const Theme& theme) {
    themes::validateThemeName(name);
    std::lock_guard lock(operationMutex_);
    return createThemeLocked(name, displayName, theme);
}

// Needs operationMutex_ held and a name already validated, since it does not check the form
// itself.
ThemeEntry ThemeService::createThemeLocked(const std::string& name, const std::optional<std::string>& displayName,
                                           const Theme& theme) {
    ThemeIndex index = currentIndexLocked();
    // Comes before the write, so an indexed theme's file is not overwritten by a create.
    if (findEntry(index, name)) throw ThemeError::nameAlreadyExists(name);
    writeThemeLocked(theme, name);
    const auto now = indexTime();
    ThemeEntry entry{name, displayName.value_or(name), now, now};
    index.themes.push_back(entry);
    saveIndexLocked(index);
    return entry;
}

void ThemeService::saveTheme(const Theme& theme, const std::string& name) {
    std::lock_guard lock(operationMutex_);
    saveThemeLocked(theme, name);
}

void ThemeService::requireIndexedLocked(const std::string& name) {
    ThemeIndex index = currentIndexLocked();
    if (!findEntry(index, name)) throw ThemeError::themeNotFound(name);
}

void ThemeService::saveThemeLocked(const Theme& theme, const std::string& name) {
    ThemeIndex index = currentIndexLocked();
    ThemeEntry* entry = findEntry(index, name);
    if (!entry) throw ThemeError::themeNotFound(name);
    writeThemeLocked(theme, name);
    // Edits the local copy through the pointer; the save on the next line is what makes it last.
    entry->modifiedAt = indexTime();
    saveIndexLocked(index);
}

// Updates the theme if it is indexed and adds it if not, where saveTheme would throw
// themeNotFound. What is decoded first is only a test: the text that gets stored is built from the
// received bytes.
void ThemeService::publishFromKiosk(const std::string& name, const std::optional<std::string>& displayName,
                                    std::string_view bytes, bool activate) {
    themes::validateThemeName(name);
    // Stored undecodable, a theme would leave kiosks and the job path without its rules.
    try {
        (void)Theme::fromJson(wire::parseBody(bytes));
    } catch (const std::exception& decodeError) {
        throw ThemeError::readFailed(decodeError.what());
    }
    OperationLock lock(operationMutex_);
    // Must be read before the new file replaces it. The view passed on points into this buffer,
    // and a theme without an earlier file passes none.
    const auto previous = readFile(themeFolder(name) / "theme.json");
    const std::string stored = carryOverOnlinePackagePlus(
        bytes, previous ? std::optional<std::string_view>(*previous) : std::nullopt);
    writeThemeFileLocked(name, "theme.json", stored);

    ThemeIndex index = currentIndexLocked();
    const auto now = indexTime();
    if (ThemeEntry* entry = findEntry(index, name)) {
        entry->modifiedAt = now;
        // Without a display name an existing theme keeps its own, while a new one falls back to
        // its name.
        if (displayName) entry->displayName = *displayName;
    } else {
        index.themes.push_back(ThemeEntry{name, displayName.value_or(name), now, now});
    }
    saveIndexLocked(index);
    logInfo("THEME published from kiosk: " + name + (activate ? " (activating)" : ""));
    Announcement announcement;
    // The index has to be saved by now: setActiveThemeLocked loads it again and would throw
    // themeNotFound for a theme added just above.
    if (activate) announcement = setActiveThemeLocked(name);
    announce(lock, announcement);
}

// Checks only the form of the name, so a file can be written for a theme the index does not list.
void ThemeService::writeAsset(const std::string& name, const std::string& fileName, std::string_view bytes) {
    themes::validateThemeName(name);
    // The store's own records are never written as artwork: that would pass by the checks
    // their own writes make.
    if (!themes::isPlainFileName(fileName) || themes::isStoreFileName(fileName)) {
        throw ThemeError::writeFailed("Invalid asset filename");
    }
    std::lock_guard lock(operationMutex_);
    writeThemeFileLocked(name, fileName, bytes);
}

void ThemeService::setDisplayName(const std::string& name, const std::string& displayName) {
    std::lock_guard lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    ThemeEntry* entry = findEntry(index, name);
    if (!entry) throw ThemeError::themeNotFound(name);
    entry->displayName = displayName;
    entry->modifiedAt = indexTime();
    saveIndexLocked(index);
}

void ThemeService::deleteTheme(const std::string& name) {
    OperationLock lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    if (!findEntry(index, name)) throw ThemeError::themeNotFound(name);
    const fs::path folder = themeFolder(name);
    // The folder goes before the index is saved. If removal throws, the theme is still listed and
    // the deletion can be repeated.
    if (fs::exists(folder)) fs::remove_all(folder);
    std::erase_if(index.themes, [&](const ThemeEntry& entry) { return entry.name == name; });
    Announcement announcement;
    if (index.activeTheme == name) {
        index.activeTheme.reset();
        // An announcement holding an empty name says that no theme is active any more; one left
        // unset, as above, says that nothing changed.
        announcement = std::optional<std::string>();
    }
    if (index.fallbackTheme == name) index.fallbackTheme.reset();
    // Left in place, these entries would still name a theme the index no longer has.
    std::erase_if(index.schedule, [&](const ThemeScheduleEntry& entry) { return entry.themeName == name; });
    saveIndexLocked(index);
    announce(lock, announcement);
}

void ThemeService::setActiveTheme(const std::optional<std::string>& name) {
    OperationLock lock(operationMutex_);
    const Announcement announcement = setActiveThemeLocked(name);
    announce(lock, announcement);
}

ThemeService::Announcement ThemeService::setActiveThemeLocked(const std::optional<std::string>& name) {
    ThemeIndex index = currentIndexLocked();
    if (name && !findEntry(index, *name)) throw ThemeError::themeNotFound(*name);
    // Setting the same theme again, or clearing when none is active, neither saves nor announces
    // anything.
    if (index.activeTheme == name) return std::nullopt;
    index.activeTheme = name;
    saveIndexLocked(index);
    return Announcement(name);
}

// Works like setActiveThemeLocked, with no name clearing the fallback, but a change is saved
// without an announcement.
void ThemeService::setFallbackTheme(const std::optional<std::string>& name) {
    std::lock_guard lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    if (name && !findEntry(index, *name)) throw ThemeError::themeNotFound(*name);
    if (index.fallbackTheme == name) return;
    index.fallbackTheme = name;
    saveIndexLocked(index);
}

}  // namespace mevo
