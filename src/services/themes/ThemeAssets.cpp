/*
 * Adds, replaces and removes the picture and video files of a theme, keeping the folder and the
 * theme's record in step. The public setters and removers take operationMutex_ and check that the
 * theme is indexed before calling the Locked helpers, which rely on that lock being held.
 * Additions go through bringInLocked, which copies the file, saves the record and then clears
 * earlier files; removals go through changeThemeLocked, which saves before deleting. In both, the
 * record stops naming a file before that file is deleted. Lookup by assetURL only reads and takes
 * no lock.
 */
#include <algorithm>

#include "models/ScreenArtworkCatalog.h"
#include "platform/ContainedPath.h"
#include "platform/FileMove.h"
#include "platform/Unicode.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace fs = std::filesystem;
namespace {

const std::vector<std::string>& imageTypes() { return ScreenArtworkCatalog::imageExtensions(); }

std::set<std::string> asSet(const std::vector<std::string>& types) { return {types.begin(), types.end()}; }

// An emptied list or map is dropped altogether, so the record has one form for "none" instead of
// both absent and empty.
template <typename Container>
void resetWhenEmpty(std::optional<Container>& field) {
    if (field && field->empty()) field.reset();
}

// Removes every occurrence of the name; a list left empty becomes absent.
void eraseName(std::optional<std::vector<std::string>>& list, const std::string& name) {
    if (!list) return;
    std::erase(*list, name);
    resetWhenEmpty(list);
}

// The PLU becomes part of a file name, so only ASCII letters, digits, "_" and "-" pass. Empty
// text, dots, slashes and spaces are refused.
bool isValidPlu(std::string_view plu) {
    return !plu.empty() && std::all_of(plu.begin(), plu.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// "package_12" also prefixes "package_12_34.png", the graphic of PLU "12_34": a clean-up
// spares every graphic the record still names.
std::set<std::string> namedPackageGraphics(const Theme& theme) {
    std::set<std::string> named;
    if (theme.packageGraphics) {
        for (const auto& [plu, file] : *theme.packageGraphics) named.insert(file);
    }
    return named;
}

}  // namespace

std::string ThemeService::copyAssetLocked(const fs::path& source, const std::string& themeName,
                                          const std::string& prefix, const std::string& extension,
                                          const std::string& copyMessage, bool replacesEarlier,
                                          Clock::TimePoint stamp) {
    // The stamp sets successive files of one prefix apart: prefix "background" with extension
    // "png" gives "background_", the stamp, then ".png".
    const std::string name = prefix + "_" + themes::timestampMillis(stamp) + "." + extension;
    // A name taken in the same millisecond is one of the earlier files the store is about to
    // delete anyway: it is renamed over in one step, never deleted first.
    const auto placement = replacesEarlier ? Placement::replaceExisting : Placement::keepExisting;
    // A size that cannot be read asks for room for 0 bytes, leaving the copy itself to report what
    // is wrong with the source.
    std::error_code sizeError;
    const auto incoming = fs::file_size(source, sizeError);
    storage_.requireRoom(themeFolder(themeName), sizeError ? 0 : incoming);
    if (auto error = copyFileIntoPlace(source, themeFolder(themeName) / name, placement)) {
        throw ThemeError::writeFailed(copyMessage + error.message());
    }
    return name;
}

// Shared path for adding or replacing one asset. `change` enters the new name in the record and
// may return an earlier file to delete; the callers here return none, as replaced files are found
// by prefix instead.
Theme ThemeService::bringInLocked(const fs::path& source, const std::string& themeName, const Incoming& incoming,
                                  const RecordChange& change) {
    const std::string extension = themes::lowerExtension(source);
    // Checked before the folder is made or anything copied, so a refused type leaves the theme as
    // it was.
    themes::requireFileType(extension, *incoming.types);
    ensureThemeFolder(themeName);
    Theme theme = loadTheme(themeName);
    const std::string name = copyAssetLocked(source, themeName, incoming.prefix, extension, incoming.copyMessage,
                                             incoming.replacesEarlier, clock_->now());
    const auto earlier = change(theme, name);
    // Saving comes before the deletions: if it throws, the earlier files the old record names have
    // not been cleared.
    saveThemeLocked(theme, themeName);
    std::set<std::string> spare = namedPackageGraphics(theme);
    // The new file carries the very prefix being cleared, so without this the clean-up could
    // delete what was just stored.
    spare.insert(name);
    if (incoming.replacesEarlier) deleteAssetFilesLocked(themeName, incoming.prefix, asSet(*incoming.types), spare);
    removeThemeFileLocked(themeName, earlier, spare);
    return theme;
}

// Loads the record, lets `change` edit it, saves it, then deletes the files whose names `change`
// returned. Callers that clear by prefix return an empty list and delete after this call, still
// under the same lock.
Theme ThemeService::changeThemeLocked(const std::string& themeName,
                                      const std::function<std::vector<std::string>(Theme&)>& change) {
    Theme theme = loadTheme(themeName);
    const auto gone = change(theme);
    saveThemeLocked(theme, themeName);
    for (const auto& name : gone) removeThemeFileLocked(themeName, name, {});
    return theme;
}

void ThemeService::deleteAssetFilesLocked(const std::string& themeName, const std::string& prefix,
                                          const std::set<std::string>& types,
                                          const std::set<std::string>& spare) const {
    std::error_code error;
    const fs::path folder = themeFolder(themeName);
    if (!fs::exists(folder, error)) return;
    // Names are gathered before anything is removed, since deleting while iterating leaves it
    // unspecified whether the iterator still sees the entry. A read error ends the listing, and
    // the names found so far are still handled.
    std::vector<std::string> names;
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    for (const auto& name : names) {
        if (spare.count(name) || !themes::isAssetVariant(name, prefix, types)) continue;
        // A failed removal does not stop the loop; the next call overwrites the error.
        fs::remove(folder / name, error);
    }
}

void ThemeService::removeThemeFileLocked(const std::string& themeName, const std::optional<std::string>& fileName,
                                         const std::set<std::string>& spare) const {
    // No name, a spared name or one that is not a plain file name does nothing; joining a name
    // with path parts could lead outside the theme folder.
    if (!fileName || !themes::isPlainFileName(*fileName) || spare.count(*fileName)) return;
    std::error_code ignored;
    fs::remove(themeFolder(themeName) / *fileName, ignored);
}

// A slot holds one image: the file name starts with the slot's raw value, and earlier files with
// that prefix are deleted once the record names the new one.
Theme ThemeService::setImage(const fs::path& source, ThemeImageSlot slot, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    return bringInLocked(source, themeName,
                         {std::string(rawValue(slot)), &imageTypes(), "Could not copy image into theme: ", true},
                         [slot](Theme& theme, const std::string& name) {
                             imageField(theme, slot) = name;
                             return std::nullopt;
                         });
}

Theme ThemeService::removeImage(ThemeImageSlot slot, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    Theme theme = changeThemeLocked(themeName, [slot](Theme& theme) {
        imageField(theme, slot).reset();
        return std::vector<std::string>{};
    });
    // Clears by prefix rather than by the recorded name, so leftovers of earlier images in this
    // slot go as well. Nothing is spared, as the slot is now empty.
    deleteAssetFilesLocked(themeName, std::string(rawValue(slot)), asSet(imageTypes()), {});
    return theme;
}

// Backgrounds share one prefix and add up, so replacesEarlier is false: clearing by prefix here
// would delete the theme's other backgrounds. The new one joins the end of the list.
Theme ThemeService::addBackground(const fs::path& source, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    return bringInLocked(source, themeName,
                         {"background", &imageTypes(), "Could not copy background into theme: ", false},
                         [](Theme& theme, const std::string& name) {
                             if (!theme.backgroundImages) theme.backgroundImages.emplace();
                             theme.backgroundImages->push_back(name);
                             return std::nullopt;
                         });
}

// A background can be named in three places: the list, the premium list and the tier assignments.
// All three let go of it in a single save, so none is left naming a deleted file.
Theme ThemeService::removeBackground(const std::string& fileName, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    return changeThemeLocked(themeName, [&](Theme& theme) {
        eraseName(theme.backgroundImages, fileName);
        eraseName(theme.backgroundsPremium, fileName);
        if (theme.backgroundTierAssignments) {
            theme.backgroundTierAssignments->erase(fileName);
            resetWhenEmpty(theme.backgroundTierAssignments);
        }
        return std::vector<std::string>{fileName};
    });
}

// One video per theme, replaced in the same way as an image slot but checked against the video
// types.
Theme ThemeService::setSplashVideo(const fs::path& source, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    return bringInLocked(source, themeName,
                         {"splashvideo", &themes::videoExtensions(), "Could not copy splash video: ", true},
                         [](Theme& theme, const std::string& name) {
                             theme.splashVideoPath = name;
                             return std::nullopt;
                         });
}

Theme ThemeService::removeSplashVideo(const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    Theme theme = changeThemeLocked(themeName, [](Theme& theme) {
        theme.splashVideoPath.reset();
        return std::vector<std::string>{};
    });
    // The types must match those setSplashVideo accepts, or a video with an extension left out
    // here would stay behind.
    deleteAssetFilesLocked(themeName, "splashvideo", asSet(themes::videoExtensions()), {});
    return theme;
}

// Carousel images add up under a shared prefix as backgrounds do, and list order is the order of
// adding.
Theme ThemeService::addCarouselImage(const fs::path& source, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    return bringInLocked(source, themeName, {"carousel", &imageTypes(), "Could not copy carousel image: ", false},
                         [](Theme& theme, const std::string& name) {
                             if (!theme.splashCarousel) theme.splashCarousel.emplace();
                             theme.splashCarousel->push_back(name);
                             return std::nullopt;
                         });
}

// Deletes by exact name, not by prefix, since the other carousel images share the prefix.
Theme ThemeService::removeCarouselImage(const std::string& fileName, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    return changeThemeLocked(themeName, [&](Theme& theme) {
        eraseName(theme.splashCarousel, fileName);
        return std::vector<std::string>{fileName};
    });
}

Theme ThemeService::setPackageGraphic(const fs::path& source, const std::string& plu, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    // Trimmed before the check so that the map key and the file prefix agree: " 12 " is stored
    // under "12" with a file starting "package_12_". The error message quotes the text as typed.
    const std::string trimmed = unicode::trimHorizontalWhiteSpace(plu);
    if (!isValidPlu(trimmed)) {
        throw ThemeError::writeFailed("Invalid PLU '" + plu + "'. Use letters, digits, hyphen, or underscore only.");
    }
    return bringInLocked(source, themeName,
                         {"package_" + trimmed, &imageTypes(), "Could not copy image into theme: ", true},
                         [&trimmed](Theme& theme, const std::string& name) {
                             // The map is made on first use; a PLU that already has a graphic gets
                             // its entry overwritten, and the older file goes in the clean-up.
                             if (!theme.packageGraphics) theme.packageGraphics.emplace();
                             (*theme.packageGraphics)[trimmed] = name;
                             return std::nullopt;
                         });
}

Theme ThemeService::removePackageGraphic(const std::string& plu, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    Theme theme = changeThemeLocked(themeName, [&](Theme& theme) {
        if (theme.packageGraphics) {
            theme.packageGraphics->erase(plu);
            resetWhenEmpty(theme.packageGraphics);
        }
        return std::vector<std::string>{};
    });
    // The spared names come from the record after the change: removing "12" no longer spares its
    // own graphic but still keeps that of "12_34", whose file also begins with "package_12_".
    deleteAssetFilesLocked(themeName, "package_" + plu, asSet(imageTypes()), namedPackageGraphics(theme));
    return theme;
}

// Gives the path of an asset only when its name is plain, it stays inside the theme folder and it
// is a regular file now; otherwise none. With no lock held, a removal may delete the file right
// after.
std::optional<fs::path> ThemeService::assetURL(const std::string& fileName, const std::string& themeName) const {
    if (!themes::isPlainFileName(fileName)) return std::nullopt;
    // Names in theme.json come from bundles and kiosks: a link may not lead out of the folder.
    auto file = containedPath(themeFolder(themeName), fileName);
    // A regular file only: no folder, and no link left dangling.
    std::error_code error;
    if (!file || !fs::is_regular_file(fs::status(*file, error))) return std::nullopt;
    return file;
}

// Touches files only: the record is neither read nor saved, and with nothing spared a matching
// file goes even if the record still names it.
void ThemeService::deleteAssetFile(const std::string& prefix, const std::set<std::string>& types,
                                   const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    deleteAssetFilesLocked(themeName, prefix, types, {});
}

}  // namespace mevo
