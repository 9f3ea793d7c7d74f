#pragma once

#include <filesystem>
#include <string>

namespace mevo {

// Where the system keeps its files on this machine. The Mac layout maps to the user's
// home and XDG folders; MEVO_HOME, when set, stands for the home and holds every XDG folder
// below it, so tests and demos never touch the real home.
struct AppPaths {
    std::filesystem::path home;
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME
    std::filesystem::path dataHome;    // $XDG_DATA_HOME (Application Support)
    std::filesystem::path stateHome;   // $XDG_STATE_HOME (Logs)
    std::filesystem::path cacheHome;   // $XDG_CACHE_HOME (Caches)

    static AppPaths fromEnvironment();
    static AppPaths underHome(const std::filesystem::path& home);

    std::filesystem::path settingsFile() const;     // .../com.corvanta.zema-kiosk-mevo/settings.json
    std::filesystem::path configFolder() const;     // .../com.corvanta.zema-kiosk-mevo
    std::filesystem::path logDirectory() const;     // Logs/Corvanta/ZEMADozozEzur
    std::filesystem::path supportDirectory() const; // Application Support/ZEMADozozEzur
    std::filesystem::path databaseFile() const;     // supportDirectory()/kiosk.db
    std::filesystem::path cacheDirectory() const;   // Caches/ZEMADozozEzur

    // Default folders ("/Users/Shared/Corvanta/..." on the original platform).
    std::filesystem::path defaultBaseFolder() const;    // ~/Corvanta/ZEMA
    std::filesystem::path defaultKioskFolder() const;   // ~/Corvanta/Kiosk
    std::filesystem::path defaultImagesFolder() const;  // ~/Corvanta/MAIN IMAGES FOLDER

    // Maps a Mac path ("/Users/Shared/...", "~/Library/...") to this machine's layout;
    // any other path is returned as it is.
    std::filesystem::path mapPlatformPath(const std::string& macPath) const;
};

inline constexpr const char* kBundleIdentifier = "com.corvanta.zema-kiosk-mevo";

}  // namespace mevo
