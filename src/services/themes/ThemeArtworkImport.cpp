/*
 * Imports a folder of screen pictures into a theme. File names are matched to screen slots before
 * the lock is taken, so a folder without artwork throws before any theme is created. Under
 * operationMutex_ the theme is created if the index lacks it, the pictures are copied in and the
 * record is saved. A folder that already is the theme's own takes a shorter path, recording its
 * files where they lie.
 */
#include <algorithm>

#include "models/ScreenArtworkCatalog.h"
#include "platform/Log.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace fs = std::filesystem;
namespace {

// A slot counts its default picture plus its es and fr ones: one slot with both and one with
// neither give 3 + 1 = 4 files.
int fileCount(const std::map<std::string, ThemeScreenImage>& images) {
    int count = 0;
    for (const auto& [key, image] : images) count += 1 + (image.es ? 1 : 0) + (image.fr ? 1 : 0);
    return count;
}

}  // namespace

ArtworkImportResult ThemeService::importArtworkFolder(const fs::path& folder, const std::optional<std::string>& name) {
    // A path ending in a separator has an empty last part, so "art/Summer/" takes its name
    // "Summer" from the parent path.
    const std::string folderName = folder.filename().empty() ? folder.parent_path().filename().string()
                                                             : folder.filename().string();
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw ThemeError::readFailed("'" + folderName + "' is not a folder.");
    const std::string rawName = name.value_or(folderName);
    const std::string themeName = themes::sanitizeThemeName(rawName);
    if (!themes::isValidThemeName(themeName)) throw ThemeError::invalidName(themeName);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    auto match = ScreenArtworkCatalog::matchArtworkFiles(names);
    if (match.images.empty()) {
        throw ThemeError::readFailed("No screen artwork found in '" + rawName +
                                     "'. Expected files named like Kiosk_HomeScreen_FullBackground.png.");
    }

    std::lock_guard lock(operationMutex_);
    const ThemeIndex index = currentIndexLocked();
    const bool indexed = std::any_of(index.themes.begin(), index.themes.end(),
                                     [&](const ThemeEntry& entry) { return entry.name == themeName; });
    // A theme already indexed is reused, but its screenImages are replaced as a whole below: slots
    // the folder has no picture for lose theirs.
    if (!indexed) {
        createThemeLocked(themeName, rawName, themes::artworkThemeDefaults());
    }
    Theme theme = loadTheme(themeName);
    ArtworkImportResult result{themeName, 0, static_cast<int>(match.images.size()), {}};

    // Both paths are resolved first, so a spelling with ".." or a link still compares equal. The
    // pictures are already in place and keep their present names; nothing is copied or deleted.
    if (fs::weakly_canonical(folder) == fs::weakly_canonical(themeFolder(themeName))) {
        result.filesImported = fileCount(match.images);
        // The theme's own record lies in this folder too and must not be reported as skipped
        // artwork.
        std::erase(match.unmatched, "theme.json");
        result.skippedFiles = std::move(match.unmatched);
        theme.screenImages = std::move(match.images);
        saveThemeLocked(theme, themeName);
        return result;
    }

    // New files first, the record second, the old images last: a failed copy leaves the
    // record and the images it names as they were.
    const auto stamp = clock_->now();
    std::map<std::string, ThemeScreenImage> stored;
    std::set<std::string> copied;
    auto copyIn = [&](const std::string& key, const std::string& file, const std::optional<std::string>& language) {
        const std::string newName = copyAssetLocked(folder / file, themeName, themes::screenImageStem(key, language), themes::lowerExtension(file),
                                                    "Could not copy '" + file + "': ", true, stamp);
        copied.insert(newName);
        return newName;
    };
    for (const auto& [key, image] : match.images) {
        ThemeScreenImage entry{copyIn(key, image.file, std::nullopt), {}, {}};
        if (image.es) entry.es = copyIn(key, *image.es, "es");
        if (image.fr) entry.fr = copyIn(key, *image.fr, "fr");
        stored.emplace(key, std::move(entry));
    }
    // Taken before screenImages is overwritten, because the clean-up after the save needs the
    // names the old record held.
    const Theme previous = theme;
    theme.screenImages = std::move(stored);
    saveThemeLocked(theme, themeName);
    clearScreenImageFilesLocked(themeName, previous, copied);

    result.filesImported = static_cast<int>(copied.size());
    result.skippedFiles = std::move(match.unmatched);
    logInfo("THEMES screen artwork imported into '" + themeName + "': " + std::to_string(result.filesImported) +
            " files across " + std::to_string(result.slotCount) + " slots, " +
            std::to_string(result.skippedFiles.size()) + " skipped");
    return result;
}

}  // namespace mevo
