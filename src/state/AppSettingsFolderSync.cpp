/*
 * Reads and stores the folder sync settings one at a time. Most getters delegate to read with a
 * catalogue entry, while the extension list is checked and parsed here. Setters build a one-entry
 * Batch and pass it to writeOne, which logs a failure and returns it; an empty result means the
 * value was stored. The cached Bonjour host goes straight to the store instead.
 */
#include "platform/PlainText.h"
#include "platform/Unicode.h"
#include "state/AppSettings.h"

namespace mevo {

namespace catalogue = settings_catalogue;

bool AppSettings::folderSyncEnabled() const { return read(catalogue::folderSyncEnabled); }
std::string AppSettings::folderSyncSourcePath() const { return read(catalogue::folderSyncSourcePath); }
std::string AppSettings::folderSyncDestPath() const { return read(catalogue::folderSyncDestPath); }
FolderSyncMode AppSettings::folderSyncMode() const { return read(catalogue::folderSyncMode); }

// The temporary Batch lives until the end of the return statement, so the reference returned by
// its setter stays valid throughout writeOne. Do not keep that reference in a variable.
std::optional<std::string> AppSettings::setFolderSyncMode(FolderSyncMode mode) {
    return writeOne(Batch().setFolderSyncMode(mode));
}

// Only a text counts: a number stored here is no list of extensions.
std::string AppSettings::folderSyncExtensionsText() const {
    // A missing key or a value of another type gives the catalogue's fallback, but a stored empty
    // text is returned as it is and so yields an empty set below.
    const auto stored = store_->get(catalogue::folderSyncExtensions.key);
    return stored && stored->is_string() ? stored->get<std::string>() : std::string(catalogue::folderSyncExtensions.fallback);
}

// Rebuilt from the stored text on each call. " .JPG, png.,..,jpg" gives "jpg" and "png": case,
// outer dots and repeats disappear.
std::set<std::string> AppSettings::folderSyncExtensionSet() const {
    std::set<std::string> extensions;
    const std::string text = folderSyncExtensionsText();
    for (const std::string_view piece : splitDroppingEmpty(text, ',')) {
        const std::string trimmed = unicode::trimWhiteSpace(piece);
        const auto first = trimmed.find_first_not_of('.');
        // Skips pieces that are blank or consist only of dots. Past this point a character other
        // than a dot exists, so the search for the last one cannot fail.
        if (first == std::string::npos) continue;
        const auto last = trimmed.find_last_not_of('.');
        // For ".jpg." first is 1 and last is 3, so three characters remain. Dots inside are kept,
        // as in "tar.gz".
        extensions.insert(unicode::toLower(std::string_view(trimmed).substr(first, last - first + 1)));
    }
    return extensions;
}

std::int64_t AppSettings::folderSyncIntervalSeconds() const { return read(catalogue::folderSyncIntervalSeconds); }
std::string AppSettings::folderSyncReconnectHost() const { return read(catalogue::folderSyncReconnectHost); }
std::string AppSettings::folderSyncBonjourServiceName() const { return read(catalogue::folderSyncBonjourServiceName); }
std::string AppSettings::folderSyncBonjourCachedHost() const { return read(catalogue::folderSyncBonjourCachedHost); }

// Bypasses Batch and writeOne, so a failure is returned to the caller without being logged here.
std::optional<std::string> AppSettings::setFolderSyncBonjourCachedHost(const std::string& host) {
    return store_->set(catalogue::folderSyncBonjourCachedHost.key, host);
}

std::string AppSettings::folderSyncUsername() const { return read(catalogue::folderSyncUsername); }

std::optional<std::string> AppSettings::setFolderSyncEnabled(bool enabled) {
    return writeOne(Batch().setFolderSyncEnabled(enabled));
}
std::optional<std::string> AppSettings::setFolderSyncSourcePath(const std::string& path) {
    return writeOne(Batch().setFolderSyncSourcePath(path));
}
std::optional<std::string> AppSettings::setFolderSyncDestPath(const std::string& path) {
    return writeOne(Batch().setFolderSyncDestPath(path));
}
std::optional<std::string> AppSettings::setFolderSyncReconnectHost(const std::string& host) {
    return writeOne(Batch().setFolderSyncReconnectHost(host));
}
std::optional<std::string> AppSettings::setFolderSyncBonjourServiceName(const std::string& name) {
    return writeOne(Batch().setFolderSyncBonjourServiceName(name));
}
std::optional<std::string> AppSettings::setFolderSyncIntervalSeconds(std::int64_t seconds) {
    return writeOne(Batch().setFolderSyncIntervalSeconds(seconds));
}
// Replaces the whole list; to add one extension, the caller must pass the existing ones along with
// it.
std::optional<std::string> AppSettings::setFolderSyncExtensionsText(const std::string& text) {
    return writeOne(Batch().setFolderSyncExtensionsText(text));
}
std::optional<std::string> AppSettings::setFolderSyncUsername(const std::string& name) {
    return writeOne(Batch().setFolderSyncUsername(name));
}

}  // namespace mevo
