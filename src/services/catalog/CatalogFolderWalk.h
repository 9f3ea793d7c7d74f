#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace mevo {

// One file met while walking a catalogue folder.
struct CatalogItem {
    std::filesystem::path location;
    std::string relativePath;  // "/"-joined components below the root, as walked
};

// Walks `root` depth first in the order the file system lists entries, visiting every
// regular file (directly or through a link). Names beginning with "." are skipped and hidden folders not entered;
// links to folders are neither entered nor visited (no loops, nothing outside), a broken
// link is not visited, and a file whose canonical path leaves the root (a link leading out,
// a name that cannot be served) is left out, so the walk yields exactly what a file request
// may read. Folders that cannot be listed below the root are passed over. False when `root`
// itself cannot be listed (missing, not a folder, no permission).
bool walkCatalogFolder(const std::filesystem::path& root, const std::function<void(const CatalogItem&)>& visit);

// Whether a file request may read `relativePath` below `root`: the shared containment rule.
bool isServableCatalogPath(const std::filesystem::path& root, const std::string& relativePath);

}  // namespace mevo
