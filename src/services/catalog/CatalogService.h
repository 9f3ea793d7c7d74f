#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/CatalogRecords.h"
#include "platform/Clock.h"
#include "platform/ReadableFile.h"
#include "platform/SteadyClock.h"

namespace mevo {

class Logger;

// The catalogue folders; fixed for a service's lifetime.
struct CatalogFolders {
    std::filesystem::path templates;  // "Templates" under the base folder
    std::filesystem::path packages;   // "Packages" under the base folder
    std::filesystem::path outputs;    // "Outputs" under the base folder
    std::filesystem::path graphics;   // the kiosk folder itself, every sub-folder included
    std::optional<std::filesystem::path> legacyGraphics;  // "Graphics" under the base folder
    // Never listed nor served, wherever the folders above lie: the program's own folders
    // (settings, data, logs, caches), in canonical form.
    std::vector<std::filesystem::path> excluded;

    static CatalogFolders under(const std::filesystem::path& baseFolder, const std::filesystem::path& kioskFolder,
                                const std::vector<std::filesystem::path>& ownFolders = {});
};

// One catalogue file as GET /sync/file serves it: opened, read as it is sent.
struct CatalogFile {
    std::shared_ptr<const ReadableFile> file;
    std::string contentType;
};

// The catalogue of templates, packages, outputs and graphics that kiosks keep in step with:
// the sync manifest (reused for 30 s), single files by kind and relative path, and the
// package and preview-template listings. Packages, templates and files are read from disk
// on every call.
//
// Thread-safe: one mutex serialises every call, so a rebuild holds back the others and a
// manifest request that waited behind one is served the fresh manifest.
class CatalogService {
public:
    // `clock` gives the manifest's wall-clock dates; `steadyClock` times the reuse window,
    // so a wall clock set back never keeps an old manifest alive. `logger` null means the
    // process-wide logger.
    explicit CatalogService(CatalogFolders folders, std::shared_ptr<const Clock> clock = systemClock(),
                            std::shared_ptr<const SteadyClock> steadyClock = systemSteadyClock(),
                            Logger* logger = nullptr);

    // The cached manifest while it is under 30 s old, else a new scan of the four folders
    // (graphics merged with the older folder's, the kiosk folder winning). Throws the first
    // file-system error met; the cache then stays as it was.
    SyncManifestResponse manifest();
    // A file by its path relative to the kind's root ("template", "package", "output",
    // "graphic"; any other word reads the templates folder), only when the manifest would
    // list it (isServableCatalogPath); a path that leaves the root is pathTraversal, any other
    // refused one fileNotFound. Throws CatalogError, or
    // std::system_error when an existing item cannot be read.
    CatalogFile file(std::string_view path, std::string_view type);
    // Never fail: what cannot be listed or parsed is left out.
    std::vector<PackageInfo> packages();
    std::vector<TemplateInfo> templates();
    void invalidateCache();

    const CatalogFolders& folders() const { return folders_; }

    // 64 lowercase hex digits of the file's SHA-256, read in 1 MiB pieces. Throws
    // std::system_error naming `label` when the file cannot be opened or read.
    static std::string fileSHA256(const std::filesystem::path& file, const std::string& label);

    static constexpr std::chrono::seconds kManifestReuse{30};
    static constexpr std::size_t kHashChunkBytes = 1024 * 1024;

private:
    std::vector<FileEntry> scanFolder(const std::filesystem::path& root) const;
    void logLine(std::string_view text) const;

    const CatalogFolders folders_;
    const std::shared_ptr<const Clock> clock_;
    const std::shared_ptr<const SteadyClock> steadyClock_;
    Logger* const logger_;

    std::mutex mutex_;
    std::optional<SyncManifestResponse> cachedManifest_;
    std::optional<SteadyClock::TimePoint> lastScanDate_;
};

}  // namespace mevo
