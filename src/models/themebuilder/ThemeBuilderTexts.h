#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "models/Theme.h"

// Texts and lists the theme builder shows, made from plain counts and names.
namespace mevo::themebuilder {

// "3 images imported into 2 screen slots on “Winter”." and, when files were skipped,
// " 1 file wasn't screen artwork and was skipped." or " N files weren't screen artwork and
// were skipped.".
std::string artworkImportSummary(std::size_t imported, std::size_t slots, const std::string& themeName,
                                 std::size_t skipped);

// "12 images added to the library under “Winter”." and the sentence on skipped files as
// above.
std::string libraryImportSummary(std::size_t added, const std::string& setName, std::size_t skipped);
// "3 images from “Winter” added to the library."
std::string themeArtworkLibrarySummary(std::size_t added, const std::string& themeName);
// "“Winter” has no screen artwork to add."
std::string noThemeArtworkText(const std::string& themeName);
inline constexpr const char* kMissingLibraryFileText =
    "That library image's file is missing on disk. Remove it from the library and re-add it.";

// The PLUs that have a package graphic, in plain byte order.
std::vector<std::string> packageGraphicPlus(const Theme& theme);

}  // namespace mevo::themebuilder
