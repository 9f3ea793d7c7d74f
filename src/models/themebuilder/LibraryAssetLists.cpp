#include "models/themebuilder/LibraryAssetLists.h"

#include <algorithm>
#include <set>

#include "platform/LocaleCollator.h"

namespace mevo::themebuilder {

std::vector<MediaAsset> libraryAssetsForSlot(const std::vector<MediaAsset>& assets, const std::string& slotKey) {
    std::vector<MediaAsset> matching;
    std::copy_if(assets.begin(), assets.end(), std::back_inserter(matching),
                 [&](const MediaAsset& asset) { return asset.slotKey == slotKey; });
    // The language values themselves are not compared: only whether there is one.
    std::stable_sort(matching.begin(), matching.end(), [](const MediaAsset& a, const MediaAsset& b) {
        if (a.language.has_value() != b.language.has_value()) return !a.language.has_value();
        return a.addedAt > b.addedAt;
    });
    return matching;
}

std::vector<std::string> librarySets(const std::vector<MediaAsset>& assets, const LocaleCollator& collator) {
    // A std::set leaves the names in code-point order, which the stable sort keeps for ties.
    std::set<std::string> distinct;
    for (const auto& asset : assets) distinct.insert(asset.setName);
    std::vector<std::string> names(distinct.begin(), distinct.end());
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return collator.less(a, b); });
    return names;
}

}  // namespace mevo::themebuilder
