/*
 * Maintains the per-slot screen artwork and hidden slots in a theme's record, along with the image
 * files that record names. The setters validate their arguments under the operation lock, then
 * pass a lambda that edits the loaded theme and hands back the file names that became obsolete.
 * The shared helpers save the record before those files are deleted. Listing and clearing start
 * from the record too, but check it against what is really in the theme folder.
 */
#include <algorithm>

#include "models/ScreenArtworkCatalog.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace fs = std::filesystem;
namespace {

// Null stands for the base image, whose name is a plain string and not an optional. Callers
// therefore handle the base separately after testing the pointer.
std::optional<std::string>* languageField(ThemeScreenImage& image, const std::optional<std::string>& language) {
    if (language == "es") return &image.es;
    if (language == "fr") return &image.fr;
    return nullptr;
}

std::vector<std::string> namesOf(const ThemeScreenImage& image) {
    std::vector<std::string> names = {image.file};
    if (image.es) names.push_back(*image.es);
    if (image.fr) names.push_back(*image.fr);
    return names;
}

}  // namespace

Theme ThemeService::setSlotHidden(const std::string& slotKey, bool hidden, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    // Only hiding is restricted. Showing a slot is accepted for any key, so a key that is no
    // longer hideable can still be taken off the list.
    if (hidden && !ScreenArtworkCatalog::hideableSlots().count(slotKey)) {
        throw ThemeError::writeFailed("'" + ScreenArtworkCatalog::slotLabel(slotKey) +
                                      "' can't be hidden \u2014 customers need it to finish an order.");
    }
    return changeThemeLocked(themeName, [&](Theme& theme) {
        // The set removes duplicates and sorts: hiding "a" when the list is "b", "a" stores "a",
        // "b".
        std::set<std::string> keys;
        if (theme.hiddenSlots) keys.insert(theme.hiddenSlots->begin(), theme.hiddenSlots->end());
        if (hidden) {
            keys.insert(slotKey);
        } else {
            keys.erase(slotKey);
        }
        // An empty list is stored as no list at all, so showing the last hidden slot leaves the
        // field unset.
        theme.hiddenSlots.reset();
        if (!keys.empty()) theme.hiddenSlots = std::vector<std::string>(keys.begin(), keys.end());
        // Hiding makes no file obsolete; the slot's artwork stays for when it is shown again.
        return std::vector<std::string>{};
    });
}

Theme ThemeService::setScreenImage(const fs::path& source, const std::string& slotKey,
                                   const std::optional<std::string>& language, const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    if (!ScreenArtworkCatalog::slotLabels().count(slotKey)) {
        throw ThemeError::writeFailed("'" + slotKey + "' is not a known kiosk screen element.");
    }
    // languageField answers null for an unknown language as it does for the base, so without this
    // check such a request would overwrite the base image.
    if (language && *language != "es" && *language != "fr") {
        throw ThemeError::writeFailed("Unknown language variant '" + *language + "'.");
    }
    return bringInLocked(source, themeName,
                         {themes::screenImageStem(slotKey, language), &ScreenArtworkCatalog::imageExtensions(),
                          "Could not copy image into theme: ", true},
                         [&](Theme& theme, const std::string& name) -> std::optional<std::string> {
                             if (!theme.screenImages) theme.screenImages.emplace();
                             auto found = theme.screenImages->find(slotKey);
                             if (found == theme.screenImages->end()) {
                                 // The first image of a slot becomes its base whatever language
                                 // was given, because an entry has to have a base name. A first
                                 // call with "fr" thus fills file and leaves es and fr empty.
                                 theme.screenImages->emplace(slotKey, ThemeScreenImage{name, {}, {}});
                                 return std::nullopt;
                             }
                             if (auto* variant = languageField(found->second, language)) {
                                 // Hands back the variant's former name for deletion, or none when
                                 // the variant was unset.
                                 return std::exchange(*variant, name);
                             }
                             return std::exchange(found->second.file, name);
                         });
}

Theme ThemeService::removeScreenImage(const std::string& slotKey, const std::optional<std::string>& language,
                                      const std::string& themeName) {
    std::lock_guard lock(operationMutex_);
    requireIndexedLocked(themeName);
    const Theme current = loadTheme(themeName);
    // Nothing to remove means no save. The lambda below dereferences the map and the found entry
    // without testing them, relying on this check and on the lock held since.
    if (!current.screenImages || !current.screenImages->count(slotKey)) return current;
    return changeThemeLocked(themeName, [&](Theme& theme) {
        auto found = theme.screenImages->find(slotKey);
        std::vector<std::string> gone;
        // Removing one language keeps the entry and its base. Removing the base takes the whole
        // slot, Spanish and French files included.
        if (auto* variant = languageField(found->second, language)) {
            if (*variant) gone.push_back(**variant);
            variant->reset();
            return gone;
        }
        // The names are copied before the erase, which destroys the entry they come from.
        gone = namesOf(found->second);
        theme.screenImages->erase(found);
        if (theme.screenImages->empty()) theme.screenImages.reset();
        return gone;
    });
}

std::vector<ScreenImageFile> ThemeService::screenImageFiles(const std::string& themeName) const {
    const Theme theme = loadTheme(themeName);
    std::vector<ScreenImageFile> files;
    if (!theme.screenImages) return files;
    // The map is ordered by key, so base, Spanish, French stay together in key order.
    for (const auto& [key, image] : *theme.screenImages) {
        const std::pair<std::optional<std::string>, std::optional<std::string>> variants[] = {
            {image.file, std::nullopt}, {image.es, "es"}, {image.fr, "fr"}};
        for (const auto& [name, language] : variants) {
            // Names that do not resolve and files missing from disk are passed over, so the
            // listing can be shorter than the record.
            if (!name || !themes::isResolvableName(*name)) continue;
            const fs::path file = themeFolder(themeName) / *name;
            std::error_code error;
            if (fs::exists(file, error)) files.push_back({file, key, language});
        }
    }
    return files;
}

void ThemeService::clearScreenImageFiles(const std::string& themeName, const Theme& theme) {
    std::lock_guard lock(operationMutex_);
    clearScreenImageFilesLocked(themeName, theme, {});
}

// Deletes the files that the record names or that start with "screen_", except those in `spare`. A
// caller that has just stored new artwork lists it there to keep it.
void ThemeService::clearScreenImageFilesLocked(const std::string& themeName, const Theme& theme,
                                               const std::set<std::string>& spare) const {
    const fs::path folder = themeFolder(themeName);
    std::error_code error;
    if (!fs::exists(folder, error)) return;
    std::set<std::string> named;
    if (theme.screenImages) {
        for (const auto& [key, image] : *theme.screenImages) {
            for (const auto& name : namesOf(image)) {
                if (themes::isResolvableName(name)) named.insert(name);
            }
        }
    }
    // Names are collected first and deleted afterwards, since it is unspecified whether a
    // directory iterator notices removals made while it runs.
    std::vector<std::string> doomed;
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if ((named.count(name) || name.starts_with("screen_")) && !spare.count(name)) doomed.push_back(name);
    }
    // A listing that broke off deletes nothing, not even the files found so far.
    if (error) return;
    // The error is ignored on purpose of the never-fails rule: one file that can't be removed does
    // not stop the rest.
    for (const auto& name : doomed) fs::remove(folder / name, error);
}

}  // namespace mevo
