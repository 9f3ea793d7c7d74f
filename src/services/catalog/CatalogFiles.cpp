/*
 * Finds and opens one catalogue file for a kiosk. The kind word picks a root folder, the path is
 * resolved inside it and tested, and a graphic absent there is looked for again in the older
 * graphics folder. The service's mutex is held throughout, so a request waits behind a manifest
 * scan in progress.
 */
#include "platform/ContainedPath.h"
#include "platform/ReadableFile.h"
#include "platform/Unicode.h"
#include "services/catalog/CatalogError.h"
#include "services/catalog/CatalogFolderWalk.h"
#include "services/catalog/CatalogService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// Compares the extension lower-cased and without its dot: "A.JPG" gives ".jpg", then "jpg", then
// image/jpeg. Servable kinds without a line here, such as pdf or json, go out as plain bytes.
std::string contentTypeFor(const fs::path& file) {
    std::string extension = unicode::toLower(file.extension().string());
    if (!extension.empty()) extension.erase(0, 1);
    if (extension == "xml") return "text/xml; charset=utf-8";
    if (extension == "png") return "image/png";
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "tiff" || extension == "tif") return "image/tiff";
    return "application/octet-stream";
}

// A location that cannot be examined counts as absent, so the caller answers fileNotFound instead
// of passing on a file-system exception.
bool existsAt(const fs::path& location) {
    std::error_code error;
    return fs::exists(location, error);
}

}  // namespace

CatalogFile CatalogService::file(std::string_view path, std::string_view type) {
    std::lock_guard lock(mutex_);
    const std::string requested(path);
    const bool graphic = type == "graphic";
    const fs::path& root = type == "package" ? folders_.packages
                           : type == "output" ? folders_.outputs
                           : graphic          ? folders_.graphics
                                              : folders_.templates;

    // Outside text: one relative path that stays inside the root once links are resolved,
    // and one the manifest would list: a hidden, unlisted or own file is simply not there.
    const auto resolved = containedPath(root, requested);
    if (!resolved) throw CatalogError::pathTraversal();
    if (!isServableCatalogPath(root, requested, folders_.excluded)) throw CatalogError::fileNotFound(requested);
    const std::string contentType = contentTypeFor(*resolved);

    fs::path location = *resolved;
    // The older folder is asked only when the main one lacks the file, the same precedence the
    // manifest gives. Its links may lead elsewhere, so the path passes both checks again against
    // that root.
    if (graphic && !existsAt(location) && folders_.legacyGraphics) {
        const auto legacy = containedPath(*folders_.legacyGraphics, requested);
        if (!legacy) throw CatalogError::pathTraversal();
        if (!isServableCatalogPath(*folders_.legacyGraphics, requested, folders_.excluded)) {
            throw CatalogError::fileNotFound(requested);
        }
        location = *legacy;
    }
    if (!existsAt(location)) throw CatalogError::fileNotFound(requested);
    return {ReadableFile::open(location, requested), contentType};
}

}  // namespace mevo
