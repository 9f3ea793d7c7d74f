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

// The PLUs that have a package graphic, in plain byte order.
std::vector<std::string> packageGraphicPlus(const Theme& theme);

}  // namespace mevo::themebuilder
