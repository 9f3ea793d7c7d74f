#pragma once

#include <filesystem>
#include <memory>

#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "support/TempHome.h"

namespace mevo::testing {

// A real settings file, the owner-only secrets file and the folder grants under a temp home,
// as the program opens them.
struct SettingsHome {
    TempHome home;
    std::shared_ptr<SecretStore> secrets = SecretStore::inFile(SecretStore::fileFor(home.paths()));
    std::shared_ptr<SettingsStore> store = [this] {
        std::filesystem::create_directories(home.paths().configFolder());
        return SettingsStore::open(home.paths().settingsFile()).store;
    }();
    std::shared_ptr<AppSettings> settings = std::make_shared<AppSettings>(store, home.paths(), systemClock(), secrets);
    BookmarkService bookmarks{store};
};

}  // namespace mevo::testing
