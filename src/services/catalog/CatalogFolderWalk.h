#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// One file met while walking a catalogue folder.
struct CatalogItem {
    std::filesystem::path location;
    std::string relativePath;  // "/"-joined components below the root, as walked
};

// Whether a file of this name is of a kind kiosks take from the catalogue: templates and
// documents (xml, json), artwork (png, jpeg, gif, bmp, tiff, webp, heic, pdf), video (mp4,
// mov, m4v) and fonts (ttf, otf); the extension in any case.
bool isCatalogueKind(std::string_view fileName);

// Walks `root` depth first in the order the file system lists entries, visiting every
// regular file (directly or through a link) that a file request may read
// (isServableCatalogPath): names beginning with "." are skipped and hidden folders not
// entered; links to folders are neither entered nor visited (no loops, nothing outside), a
// broken link is not visited, and folders inside `excluded` are not entered. Folders that
// cannot be listed below the root are passed over. False when `root` itself cannot be listed
// (missing, not a folder, no permission).
bool walkCatalogFolder(const std::filesystem::path& root, const std::function<void(const CatalogItem&)>& visit,
                       const std::vector<std::filesystem::path>& excluded = {});

// Whether a file request may read `relativePath` below `root`, the one rule the manifest and
// the file request share: no component hidden (a leading "."), a catalogue kind, inside the
// root once links are resolved, and not inside any of `excluded` (canonical folders: the
// program's own settings, data, logs and caches).
bool isServableCatalogPath(const std::filesystem::path& root, const std::string& relativePath,
                           const std::vector<std::filesystem::path>& excluded = {});

// `folders` in canonical form (links resolved as far as they exist), for `excluded`.
std::vector<std::filesystem::path> canonicalFolders(const std::vector<std::filesystem::path>& folders);

}  // namespace mevo
