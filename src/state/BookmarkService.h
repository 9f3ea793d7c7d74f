#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mevo {

class SettingsStore;

// The folders staff granted, kept across restarts. Each grant is the folder's absolute
// path as text under its settings key; resolving checks that the folder is still there,
// readable and writable, with a log line for each problem. A folder that is missing only
// for now (a share not yet mounted) keeps its key: only damaged data is removed. Access
// needs no opening on this platform, so starting and stopping access are no-ops.
//
// The program owns one instance. Resolvers, saves and clearSyncDest run on the main loop;
// the remembered folders may be read from any thread (folder sync reads them).
class BookmarkService {
public:
    // How the folder's permissions are checked; tests inject their own (as root every
    // folder is readable and writable).
    struct FolderAccess {
        std::function<bool(const std::filesystem::path&)> readable;
        std::function<bool(const std::filesystem::path&)> writable;
        static FolderAccess system();
    };

    explicit BookmarkService(std::shared_ptr<SettingsStore> store, FolderAccess access = FolderAccess::system());

    static constexpr const char* kZemaBaseBookmark = "zemaBaseBookmark";
    static constexpr const char* kImagesFolderBookmark = "imagesFolderBookmark";
    static constexpr const char* kDesktopFolderBookmark = "desktopFolderBookmark";
    static constexpr const char* kKioskBaseBookmark = "kioskBaseBookmark";
    static constexpr const char* kSyncSourceBookmark = "syncSourceBookmark";
    static constexpr const char* kSyncDestBookmark = "syncDestBookmark";
    static constexpr const char* kShareFolderBookmark = "shareFolderBookmark";
    static constexpr const char* kZemaLogsBookmark = "zemaLogsBookmark";

    // Stores an existing folder's normalised absolute path under the key. On failure: an
    // ERROR line, false, and the key is left as it was.
    bool saveBookmark(const std::filesystem::path& folder, const std::string& key);
    // The folder stored under the key, when it can be used now (see the class comment).
    std::optional<std::filesystem::path> resolve(const std::string& key);

    // Each resolves its key and, on success, remembers the folder.
    std::optional<std::filesystem::path> resolveZemaBase();
    std::optional<std::filesystem::path> resolveImagesFolder();
    std::optional<std::filesystem::path> resolveDesktopFolder();
    std::optional<std::filesystem::path> resolveKioskBase();
    std::optional<std::filesystem::path> resolveSyncSource();
    std::optional<std::filesystem::path> resolveSyncDest();
    // At start-up: base, images, Desktop, kiosk, sync source, sync destination.
    void resolveAll();

    // True when anything is stored under the key, even data that would not resolve.
    bool hasZemaBaseBookmark() const;
    bool hasImagesFolderBookmark() const;
    bool hasDesktopFolderBookmark() const;
    bool hasKioskBaseBookmark() const;
    bool hasShareFolderBookmark() const;
    bool hasZemaLogsBookmark() const;
    bool hasSyncSourceBookmark() const;
    bool hasSyncDestBookmark() const;

    // Forgets the remembered sync destination and removes syncDestBookmark.
    void clearSyncDest();

    // The remembered folders: none until their resolver succeeded.
    std::optional<std::filesystem::path> zemaBaseURL() const;
    std::optional<std::filesystem::path> imagesFolderURL() const;
    std::optional<std::filesystem::path> desktopURL() const;
    std::optional<std::filesystem::path> kioskBaseURL() const;
    std::optional<std::filesystem::path> syncSourceURL() const;
    std::optional<std::filesystem::path> syncDestURL() const;

private:
    std::optional<std::filesystem::path> resolveAndRemember(const std::string& key,
                                                            std::optional<std::filesystem::path>& remembered);
    std::optional<std::filesystem::path> remembered(const std::optional<std::filesystem::path>& folder) const;

    std::shared_ptr<SettingsStore> store_;
    FolderAccess access_;

    mutable std::mutex mutex_;  // guards the remembered folders
    std::optional<std::filesystem::path> zemaBase_;
    std::optional<std::filesystem::path> imagesFolder_;
    std::optional<std::filesystem::path> desktop_;
    std::optional<std::filesystem::path> kioskBase_;
    std::optional<std::filesystem::path> syncSource_;
    std::optional<std::filesystem::path> syncDest_;
};

}  // namespace mevo
