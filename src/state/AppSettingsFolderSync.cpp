#include "platform/PlainText.h"
#include "platform/Unicode.h"
#include "state/AppSettings.h"

namespace mevo {

namespace catalogue = settings_catalogue;

bool AppSettings::folderSyncEnabled() const { return read(catalogue::folderSyncEnabled); }
std::string AppSettings::folderSyncSourcePath() const { return read(catalogue::folderSyncSourcePath); }
std::string AppSettings::folderSyncDestPath() const { return read(catalogue::folderSyncDestPath); }
FolderSyncMode AppSettings::folderSyncMode() const { return read(catalogue::folderSyncMode); }

std::optional<std::string> AppSettings::setFolderSyncMode(FolderSyncMode mode) {
    return writeOne(Batch().setFolderSyncMode(mode));
}

std::string AppSettings::folderSyncExtensionsText() const { return read(catalogue::folderSyncExtensions); }

std::set<std::string> AppSettings::folderSyncExtensionSet() const {
    std::set<std::string> extensions;
    const std::string text = folderSyncExtensionsText();
    for (const std::string_view piece : splitDroppingEmpty(text, ',')) {
        const std::string trimmed = unicode::trimWhiteSpace(piece);
        const auto first = trimmed.find_first_not_of('.');
        if (first == std::string::npos) continue;
        const auto last = trimmed.find_last_not_of('.');
        extensions.insert(unicode::toLower(std::string_view(trimmed).substr(first, last - first + 1)));
    }
    return extensions;
}

std::int64_t AppSettings::folderSyncIntervalSeconds() const { return read(catalogue::folderSyncIntervalSeconds); }
std::string AppSettings::folderSyncReconnectHost() const { return read(catalogue::folderSyncReconnectHost); }
std::string AppSettings::folderSyncBonjourServiceName() const { return read(catalogue::folderSyncBonjourServiceName); }
std::string AppSettings::folderSyncBonjourCachedHost() const { return read(catalogue::folderSyncBonjourCachedHost); }

std::optional<std::string> AppSettings::setFolderSyncBonjourCachedHost(const std::string& host) {
    return store_->set(catalogue::folderSyncBonjourCachedHost.key, host);
}

std::string AppSettings::folderSyncUsername() const { return read(catalogue::folderSyncUsername); }

}  // namespace mevo
