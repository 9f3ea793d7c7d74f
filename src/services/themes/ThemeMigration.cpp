/*
 * Brings theme files found outside the store's own folders into them, leaving what it cannot use
 * where it was. Library migration copies the old folder and index, and a root drop is moved into
 * place without an index entry being made here. The single theme file is the one case that takes
 * operationMutex_, rewrites the theme and adds its own entry. Migration, drops and the guide log
 * their copy, move and write failures instead of throwing them.
 */
#include <algorithm>
#include <set>

#include "models/ScreenArtworkCatalog.h"
#include "models/WireRecord.h"
#include "platform/AtomicFile.h"
#include "platform/FileMove.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

// What reaches the root from outside the store: an older library, artwork folders dropped
// by staff, an old single theme file; and the artwork guide kept beside them.
namespace mevo {
namespace fs = std::filesystem;
namespace {

// Does not follow links, so a link with a missing target still counts as present. A path whose
// status cannot be read counts as absent.
bool isPresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Never reports a listing error: a missing folder gives an empty list, and a failure part way
// gives the names read so far.
std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    return names;
}

}  // namespace

void ThemeService::migrateLegacyLibrary() {
    // An index file in the new root means the library is already established, and from then on
    // migration does nothing.
    if (!legacyRoot_ || isPresent(indexFile())) return;
    const bool legacyIndex = isPresent(*legacyRoot_ / "ThemeIndex.json");
    const bool legacyThemes = isPresent(*legacyRoot_ / "Themes");
    if (!legacyIndex && !legacyThemes) return;
    try {
        ensureRootFolder();
        // Placed whole or not at all: a half copy would stop every later migration.
        if (legacyThemes && !isPresent(themesFolder())) {
            if (auto error = copyIntoPlace(*legacyRoot_ / "Themes", themesFolder())) {
                throw fs::filesystem_error("cannot copy legacy themes", *legacyRoot_ / "Themes", error);
            }
        }
        // The index must come second. Were it placed first and the themes copy then failed, the
        // next run would find the index, return at once and never fetch the themes. In this order
        // a failed index copy is simply tried again, with the themes folder already present and
        // skipped.
        if (legacyIndex) {
            if (auto error = copyIntoPlace(*legacyRoot_ / "ThemeIndex.json", indexFile())) {
                throw fs::filesystem_error("cannot copy legacy index", *legacyRoot_ / "ThemeIndex.json", error);
            }
        }
    } catch (const std::exception& error) {
        logInfo(std::string("THEMES legacy migration failed: ") + error.what());
        return;
    }
    logInfo("THEMES migrated theme library from " + legacyRoot_->string() + " to " + root_.string() +
            " (originals left in place)");
}

void ThemeService::adoptRootDrops() {
    // Compared with the lower-cased folder name, so "Themes" and "MEDIA LIBRARY" are both left
    // alone.
    static const std::set<std::string> reserved{"themes", "media library"};
    std::error_code error;
    // Names are collected before anything is moved, because changing a directory while iterating
    // over it leaves open which entries the iterator still shows.
    std::vector<std::string> folders;
    for (fs::directory_iterator entries(root_, error), end; !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code typeError;
        if (name.starts_with(".") || !entries->is_directory(typeError) || typeError) continue;
        folders.push_back(name);
    }
    // A listing that broke off adopts nothing, not even the folders already seen.
    if (error) return;

    for (const auto& folderName : folders) {
        if (reserved.count(unicode::toLower(folderName))) continue;
        const fs::path dropped = root_ / folderName;
        const auto match = ScreenArtworkCatalog::matchArtworkFiles(entryNames(dropped));
        // One recognised image is enough to make a folder a theme; a folder with none stays
        // untouched.
        if (match.images.empty()) continue;
        // "Kids' Menu" becomes "Kids-Menu". A name made only of symbols becomes empty, fails the
        // next check and stays in the root.
        const std::string themeName = themes::sanitizeThemeName(folderName);
        if (!themes::isValidThemeName(themeName)) continue;
        // Asks the disk, not the index. Two drops can lead to one name, as "A B" and "A-B" do; the
        // first listed is moved and the other is skipped with this message.
        if (isPresent(themeFolder(themeName))) {
            logInfo("THEMES root drop '" + folderName + "' skipped \u2014 theme '" + themeName +
                    "' already exists. Rename the folder to import it as a new theme.");
            continue;
        }
        // Caught inside the loop, so one folder that cannot be moved does not hold up the rest.
        try {
            ensureThemesFolder();
            if (auto moveError = moveIntoPlace(dropped, themeFolder(themeName))) {
                throw fs::filesystem_error("cannot move", dropped, moveError);
            }
        } catch (const std::exception& moveError) {
            logInfo("THEMES could not move root drop '" + folderName + "': " + moveError.what());
            continue;
        }
        logInfo("THEMES adopted root artwork drop '" + folderName + "' as theme '" + themeName + "' (" +
                std::to_string(match.images.size()) + " slots)");
    }
}

void ThemeService::writeArtworkGuide() {
    const std::string& guide = ScreenArtworkCatalog::artworkGuideText();
    const fs::path file = root_ / "READ ME - Kiosk Artwork Guide.txt";
    // A missing file reads as empty text and so gets written; an edited one is put back; an equal
    // one costs no write.
    if (readFile(file).value_or("") == guide) return;
    try {
        ensureRootFolder();
        if (auto failure = writeFileAtomically(file, guide)) throw std::runtime_error(*failure);
    } catch (const std::exception& error) {
        logInfo(std::string("THEMES could not write artwork guide: ") + error.what());
    }
}

void ThemeService::adoptLegacyThemeFile() {
    const fs::path file = root_ / "theme.json";
    std::error_code error;
    // Tested before the lock, so a start without an old file never waits for operationMutex_.
    if (!fs::is_regular_file(file, error)) return;
    std::lock_guard lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    const bool taken = std::any_of(index.themes.begin(), index.themes.end(),
                                   [](const ThemeEntry& entry) { return entry.name == "Legacy"; });
    // With "Legacy" already indexed the file becomes "Legacy-2".
    const std::string name = taken ? themes::freeThemeName("Legacy", index) : "Legacy";
    const auto bytes = readFile(file);
    // An unreadable file throws, unlike an undecodable one below, and so ends the pass in
    // loadThemesAtLaunch before the schedule is applied.
    if (!bytes) throw ThemeError::readFailed("cannot read " + file.string());
    Theme theme;
    try {
        theme = Theme::fromJson(wire::parseBody(*bytes));
    } catch (const std::exception&) {
        return;  // stays in the root and is tried again at the next start
    }
    // The original goes only after both the theme and the index are saved; if either throws, it is
    // still in the root.
    writeThemeLocked(theme, name);
    const auto now = indexTime();
    index.themes.push_back(ThemeEntry{name, "Imported " + name, now, now});
    saveIndexLocked(index);
    fs::remove(file, error);
}

}  // namespace mevo
