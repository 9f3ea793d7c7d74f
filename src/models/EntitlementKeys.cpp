/*
 * Matches PLU codes and package names by a normalised key, which is built afresh for both sides of
 * each comparison and not stored.
 */
#include "models/EntitlementKeys.h"

#include <algorithm>

#include "platform/Unicode.h"

namespace mevo {

std::string normalizeCodeKey(std::string_view text) {
    std::u32string kept;
    for (const char32_t c : unicode::toCodePoints(unicode::toUpper(text))) {
        if (unicode::isLetterOrDigit(c)) kept.push_back(c);
    }
    return unicode::fromCodePoints(kept);
}

std::int64_t entitlementCountForPLU(std::string_view plu, const std::map<std::string, std::int64_t>& packageEntitlements) {
    // A PLU without letters or digits normalises to an empty key, which matches an entry whose key
    // does the same.
    const auto key = normalizeCodeKey(plu);
    for (const auto& [entryKey, count] : packageEntitlements) {
        if (normalizeCodeKey(entryKey) == key) return count;
    }
    return 0;
}

std::string resolveEntitlementPLU(const std::string& plu, const std::optional<std::vector<std::string>>& templatePairBasePlus,
                                  const std::vector<PackageNameAndPLU>& packages) {
    // This exact test comes first so that a PLU named by a template pair is not redirected to a
    // package whose name merely normalises alike.
    if (templatePairBasePlus && std::ranges::find(*templatePairBasePlus, plu) != templatePairBasePlus->end()) return plu;
    const auto key = normalizeCodeKey(plu);
    for (const auto& package : packages) {
        if (normalizeCodeKey(package.name) == key) return package.pluCode;
    }
    return plu;
}

}  // namespace mevo
