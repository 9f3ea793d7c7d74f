#pragma once

#include <string>
#include <vector>

#include "models/MediaLibraryIndex.h"

namespace mevo {
class LocaleCollator;
}  // namespace mevo

// The lists the media library's screens show, derived from the assets as the index holds them.
namespace mevo::themebuilder {

// The assets filed under `slotKey` (exact match): base artwork before language variants,
// newest first within each; ties keep the index's order.
std::vector<MediaAsset> libraryAssetsForSlot(const std::vector<MediaAsset>& assets, const std::string& slotKey);

// The distinct set names (exact text), sorted as `collator` reads them with case ignored;
// names equal to it stay in code-point order.
std::vector<std::string> librarySets(const std::vector<MediaAsset>& assets, const LocaleCollator& collator);

}  // namespace mevo::themebuilder
