/*
 * Scans the catalogue folders into a manifest of paths, sizes, dates and SHA-256 hashes, and keeps
 * it for a short reuse window. manifest() holds the mutex from the cache check to the end of the
 * hashing, so two requests cannot scan at once. An error thrown while a file is examined passes
 * out through the walk before the cache is assigned. invalidateCache takes the same mutex, so it
 * waits for a running scan and then discards its result.
 */
#include "services/catalog/CatalogService.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <system_error>

#include "platform/Crypto.h"
#include "platform/DateFormat.h"
#include "platform/FileDescriptor.h"
#include "platform/Log.h"
#include "services/catalog/CatalogFolderWalk.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// Callers pass the catalogue's relative path as the label, so the error text names the file
// without its place on the server.
std::system_error fileSystemError(int code, const std::string& label) {
    return std::system_error(code, std::generic_category(), label);
}

}  // namespace

// The values follow the order of the struct's fields: the kiosk folder lands in `graphics` and
// "Graphics" in `legacyGraphics`. Reordering the fields would swap folders without a compile
// error, as most share a type.
CatalogFolders CatalogFolders::under(const fs::path& baseFolder, const fs::path& kioskFolder,
                                     const std::vector<fs::path>& ownFolders) {
    return {baseFolder / "Templates", baseFolder / "Packages", baseFolder / "Outputs", kioskFolder,
            baseFolder / "Graphics", canonicalFolders(ownFolders)};
}

CatalogService::CatalogService(CatalogFolders folders, std::shared_ptr<const Clock> clock,
                               std::shared_ptr<const SteadyClock> steadyClock, Logger* logger)
    : folders_(std::move(folders)), clock_(std::move(clock)), steadyClock_(std::move(steadyClock)), logger_(logger) {}

void CatalogService::logLine(std::string_view text) const {
    if (logger_) {
        logger_->log(text);
    } else {
        logInfo(text);
    }
}

SyncManifestResponse CatalogService::manifest() {
    std::lock_guard lock(mutex_);
    // The comparison is strict: a manifest 29 s old is reused, one exactly 30 s old is scanned
    // again.
    if (cachedManifest_ && lastScanDate_ && steadyClock_->now() - *lastScanDate_ < kManifestReuse) {
        logLine("CATALOG manifest served from cache");
        return *cachedManifest_;
    }

    const auto started = steadyClock_->now();
    SyncManifestResponse manifest;
    manifest.templates = scanFolder(folders_.templates);
    manifest.packages = scanFolder(folders_.packages);
    manifest.outputs = scanFolder(folders_.outputs);
    manifest.graphics = scanFolder(folders_.graphics);
    if (folders_.legacyGraphics) {
        // Paths already found in the kiosk folder are collected first, so "a/logo.png" present in
        // both folders appears once, with the kiosk folder's size and hash. file() looks in the
        // same order, so the bytes it serves come from the folder listed here.
        std::set<std::string> listed;
        for (const auto& entry : manifest.graphics) listed.insert(entry.path);
        for (auto& entry : scanFolder(*folders_.legacyGraphics)) {
            if (!listed.contains(entry.path)) manifest.graphics.push_back(std::move(entry));
        }
    }
    manifest.generatedAt = iso8601Formatter().format(clock_->now());

    // Reached only when the scans have all succeeded. The window starts at the end of the scan, so
    // even one that took 40 s is reused for the full time.
    cachedManifest_ = manifest;
    lastScanDate_ = steadyClock_->now();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(*lastScanDate_ - started).count();
    logLine("CATALOG manifest generated: " + std::to_string(manifest.templates.size()) + " templates, " +
            std::to_string(manifest.packages.size()) + " packages, " + std::to_string(manifest.outputs.size()) +
            " outputs, " + std::to_string(manifest.graphics.size()) + " graphics (" + std::to_string(milliseconds) +
            "ms)");
    return manifest;
}

void CatalogService::invalidateCache() {
    std::lock_guard lock(mutex_);
    cachedManifest_.reset();
    lastScanDate_.reset();
}

// Takes no lock itself; manifest() already holds the mutex, which is not recursive. The walk's
// result is ignored, so a missing folder simply gives no entries.
std::vector<FileEntry> CatalogService::scanFolder(const fs::path& root) const {
    std::vector<FileEntry> entries;
    walkCatalogFolder(root, [&](const CatalogItem& item) {
        struct stat attributes {};
        // Follows links, so size and date describe the same target whose content is hashed below.
        // Throwing here ends the whole walk, not just this entry.
        if (::stat(item.location.c_str(), &attributes) != 0) throw fileSystemError(errno, item.relativePath);
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(attributes.st_mtim.tv_sec)));
        FileEntry entry;
        entry.path = item.relativePath;
        entry.size = static_cast<std::int64_t>(attributes.st_size);
        entry.hash = fileSHA256(item.location, item.relativePath);
        entry.modifiedAt = iso8601Formatter().format(modified);
        entries.push_back(std::move(entry));
    }, folders_.excluded);
    return entries;
}

std::string CatalogService::fileSHA256(const fs::path& file, const std::string& label) {
    FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor) throw fileSystemError(errno, label);
    Sha256Hasher hasher;
    std::vector<char> chunk(kHashChunkBytes);
    for (;;) {
        // A read may return less than a full piece, so only `count` bytes are hashed; the rest of
        // the buffer can hold bytes of an earlier piece. An interrupted read has consumed nothing
        // and is repeated, and zero marks the end of the file.
        const ssize_t count = ::read(descriptor.get(), chunk.data(), chunk.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            throw fileSystemError(errno, label);
        }
        if (count == 0) break;
        hasher.update(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
    }
    const auto digest = hasher.finish();
    return hexLower(digest.data(), digest.size());
}

}  // namespace mevo
