/*
 * Turns settings keys into folders the program can use now, and back. Saving normalises a path,
 * checks that it is a directory and writes its text; resolving reads the text, normalises it
 * again, and checks the folder and its permissions before returning it. The named resolvers go
 * through resolveAndRemember, which copies a success into a member guarded by mutex_, and the URL
 * getters read those copies without touching disk or settings. The has... checks ask the store, so
 * they can be true while the matching getter still returns none.
 */
#include "state/BookmarkService.h"

#include <unistd.h>

#include <system_error>

#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace mevo {
namespace {

// The one form a folder is stored in: absolute, no "." or ".." pieces, no doubled or
// trailing "/". None for text that cannot be a folder path at all.
std::optional<std::filesystem::path> normalFolderPath(const std::string& text) {
    // A NUL is refused because access() takes a C string and would stop there, checking a
    // different folder from the one stored.
    if (text.empty() || text.front() != '/' || text.find('\0') != std::string::npos) return std::nullopt;
    // Purely textual: the disk is not read and symbolic links are not followed, so it also works
    // for an unmounted folder. "/srv//a/../photos/" becomes "/srv/photos/" here, and the loop then
    // removes the last slash. The size check keeps the root "/" from becoming empty.
    std::string normal = std::filesystem::path(text).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return std::filesystem::path(normal);
}

// Why the path is not a usable folder; none when it is one.
std::optional<std::string> folderProblem(const std::filesystem::path& folder) {
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    // Tested before error, since status() may set error for a missing path too, and that case has
    // its own message. status() follows symbolic links, so a link to a folder passes.
    if (status.type() == std::filesystem::file_type::not_found) return "no folder at " + folder.string();
    if (error) return "cannot examine " + folder.string() + ": " + error.message();
    if (!std::filesystem::is_directory(status)) return folder.string() + " is not a folder";
    return std::nullopt;
}

}  // namespace

BookmarkService::FolderAccess BookmarkService::FolderAccess::system() {
    // Reading a folder takes both bits: read permission lists the names, execute permission lets
    // the entries be reached.
    return FolderAccess{
        [](const std::filesystem::path& folder) { return ::access(folder.c_str(), R_OK | X_OK) == 0; },
        [](const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK) == 0; },
    };
}

BookmarkService::BookmarkService(std::shared_ptr<SettingsStore> store, FolderAccess access)
    : store_(std::move(store)), access_(std::move(access)) {}

// Checks existence but not permissions; those are left to resolve. Saving does not touch the
// remembered folder either, so the matching resolver must run before the URL getter shows a new
// choice.
bool BookmarkService::saveBookmark(const std::filesystem::path& folder, const std::string& key) {
    const std::string failureText = "BookmarkService: failed to create bookmark for " + folder.string();
    const auto normal = normalFolderPath(folder.string());
    if (!normal) {
        logError(failureText, "not an absolute folder path");
        return false;
    }
    if (const auto problem = folderProblem(*normal)) {
        logError(failureText, *problem);
        return false;
    }
    // The store returns the problem, so a value here means failure.
    if (const auto failure = store_->set(key, normal->string())) {
        logError(failureText, *failure);
        return false;
    }
    return true;
}

// Failures differ in what they leave behind: text that is no absolute path loses its key, while a
// missing or unreadable folder keeps it and can resolve on a later call. A key with nothing stored
// returns none without a log line.
std::optional<std::filesystem::path> BookmarkService::resolve(const std::string& key) {
    const auto stored = store_->get(key);
    if (!stored) return std::nullopt;

    const std::string resolveFailure = "BookmarkService: failed to resolve bookmark for " + key;
    // The type is checked first because get<std::string>() throws on any other JSON type.
    const auto folder = stored->is_string() ? normalFolderPath(stored->get<std::string>()) : std::nullopt;
    if (!folder) {
        // Damaged data never resolves: drop it, unless it was replaced meanwhile.
        logError(resolveFailure, "the stored value is not an absolute folder path");
        // The comparison runs inside the update, against the value current at that moment.
        // Returning none removes the key; returning current keeps a value saved since the read
        // above.
        const auto failure = store_->update(key, [&](std::optional<nlohmann::json> current) {
            return current == stored ? std::nullopt : current;
        });
        if (failure) logError("SETTINGS could not remove " + key, *failure);
        return std::nullopt;
    }
    // A folder that is missing may only be unmounted for now: the grant stays.
    if (const auto problem = folderProblem(*folder)) {
        logError(resolveFailure, *problem);
        return std::nullopt;
    }
    if (!access_.readable(*folder)) {
        logError("BookmarkService: failed to start accessing " + folder->string());
        return std::nullopt;
    }
    // The stored text was valid but not in normal form, for example with a trailing slash, so it
    // is rewritten. If that fails, saveBookmark logs it and the folder is still returned.
    if (folder->string() != stored->get<std::string>()) {
        logInfo("BookmarkService: bookmark for " + key + " is stale, refreshing...");
        if (saveBookmark(*folder, key)) logInfo("BookmarkService: bookmark refreshed successfully");
    }
    // Only a warning: a read-only folder still resolves, so callers that write must expect
    // failure.
    if (!access_.writable(*folder)) {
        logError("BookmarkService: " + key + " resolved to " + folder->string() +
                 " but the folder is NOT writable \u2014 the grant is broken. Re-select this folder in Configuration to fix it.");
    }
    return folder;
}

// The member is passed by reference and touched only under the lock, which is not held during
// resolve's disk and settings work. A failed resolve leaves the previously remembered folder in
// place.
std::optional<std::filesystem::path> BookmarkService::resolveAndRemember(const std::string& key,
                                                                         std::optional<std::filesystem::path>& remembered) {
    auto folder = resolve(key);
    if (folder) {
        std::lock_guard lock(mutex_);
        remembered = folder;
    }
    return folder;
}

std::optional<std::filesystem::path> BookmarkService::resolveZemaBase() { return resolveAndRemember(kZemaBaseBookmark, zemaBase_); }
std::optional<std::filesystem::path> BookmarkService::resolveImagesFolder() {
    return resolveAndRemember(kImagesFolderBookmark, imagesFolder_);
}
std::optional<std::filesystem::path> BookmarkService::resolveDesktopFolder() {
    return resolveAndRemember(kDesktopFolderBookmark, desktop_);
}
std::optional<std::filesystem::path> BookmarkService::resolveKioskBase() { return resolveAndRemember(kKioskBaseBookmark, kioskBase_); }
std::optional<std::filesystem::path> BookmarkService::resolveSyncSource() {
    return resolveAndRemember(kSyncSourceBookmark, syncSource_);
}
std::optional<std::filesystem::path> BookmarkService::resolveSyncDest() { return resolveAndRemember(kSyncDestBookmark, syncDest_); }

// Results are ignored on purpose: each resolver logs its own problem, and one failure does not
// stop the rest.
void BookmarkService::resolveAll() {
    resolveZemaBase();
    resolveImagesFolder();
    resolveDesktopFolder();
    resolveKioskBase();
    resolveSyncSource();
    resolveSyncDest();
}

bool BookmarkService::hasZemaBaseBookmark() const { return store_->contains(kZemaBaseBookmark); }
bool BookmarkService::hasImagesFolderBookmark() const { return store_->contains(kImagesFolderBookmark); }
bool BookmarkService::hasDesktopFolderBookmark() const { return store_->contains(kDesktopFolderBookmark); }
bool BookmarkService::hasKioskBaseBookmark() const { return store_->contains(kKioskBaseBookmark); }
// The share and logs keys have no named resolver or remembered folder here; resolve() accepts them
// by key.
bool BookmarkService::hasShareFolderBookmark() const { return store_->contains(kShareFolderBookmark); }
bool BookmarkService::hasZemaLogsBookmark() const { return store_->contains(kZemaLogsBookmark); }
bool BookmarkService::hasSyncSourceBookmark() const { return store_->contains(kSyncSourceBookmark); }
bool BookmarkService::hasSyncDestBookmark() const { return store_->contains(kSyncDestBookmark); }

void BookmarkService::clearSyncDest() {
    {
        // The lock covers only the member and is released before the store is called. If the
        // removal fails, the folder is forgotten for now but a later resolveSyncDest can bring it
        // back.
        std::lock_guard lock(mutex_);
        syncDest_.reset();
    }
    if (const auto failure = store_->remove(kSyncDestBookmark)) logError("SETTINGS could not remove syncDestBookmark", *failure);
}

// The parameter must stay a reference: the copy is then made by the return, under the lock. Passed
// by value, the member would be read before the lock is taken.
std::optional<std::filesystem::path> BookmarkService::remembered(const std::optional<std::filesystem::path>& folder) const {
    std::lock_guard lock(mutex_);
    return folder;
}

std::optional<std::filesystem::path> BookmarkService::zemaBaseURL() const { return remembered(zemaBase_); }
std::optional<std::filesystem::path> BookmarkService::imagesFolderURL() const { return remembered(imagesFolder_); }
std::optional<std::filesystem::path> BookmarkService::desktopURL() const { return remembered(desktop_); }
std::optional<std::filesystem::path> BookmarkService::kioskBaseURL() const { return remembered(kioskBase_); }
std::optional<std::filesystem::path> BookmarkService::syncSourceURL() const { return remembered(syncSource_); }
std::optional<std::filesystem::path> BookmarkService::syncDestURL() const { return remembered(syncDest_); }

}  // namespace mevo
