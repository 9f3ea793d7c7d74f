#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "services/images/ImageIdentity.h"

namespace mevo {

// One file of the images folder that takes part in the index.
struct ImageFolderEntry {
    std::filesystem::path location;
    std::string relativePath;  // built from the components walked, never by text removal
    std::string fileName;
    ImageFileKind kind;
};

// Walks `root` depth first in the order the file system lists entries. Names beginning
// with "." are skipped (hidden folders are not entered), links to folders are not followed
// (no loops), links to files count, and an entry or folder that errors is skipped. Only
// regular files with an image or video extension are visited. False when `root` itself
// cannot be listed.
bool walkImageFolder(const std::filesystem::path& root, const std::function<void(const ImageFolderEntry&)>& visit);

// Total size in bytes of every entry below `folder` (files and folders alike, links not
// followed), skipping hidden entries; an unreadable size adds 0; a missing folder gives 0.
std::int64_t directorySize(const std::filesystem::path& folder);

}  // namespace mevo
