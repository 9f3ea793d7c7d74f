// Which packages of a theme are delivered online, and how a line of an order finds its one.
#include <algorithm>
#include <vector>

#include "models/EntitlementKeys.h"
#include "models/Theme.h"

namespace mevo {
namespace {

bool isKey(const std::vector<std::string>& keys, const std::optional<std::string>& code) {
    if (!code) return false;
    const auto key = normalizeCodeKey(*code);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

std::optional<std::string> Theme::onlinePackagePlu(std::string_view resolved, std::string_view requested) const {
    if (!onlinePackagePlus || onlinePackagePlus->empty()) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto code : {resolved, requested}) {
        auto key = normalizeCodeKey(code);
        if (!key.empty()) keys.push_back(std::move(key));
    }
    for (const auto& entry : *onlinePackagePlus) {
        if (isKey(keys, entry)) return entry;
    }
    // A package sold on its own, or the base of a template pair, is the package itself and
    // prints, even when an online package shares its pair.
    if (visiblePlus && std::any_of(visiblePlus->begin(), visiblePlus->end(), [&](const auto& plu) { return isKey(keys, plu); })) {
        return std::nullopt;
    }
    if (!templatePairs) return std::nullopt;
    for (const auto& pair : *templatePairs) {
        if (isKey(keys, pair.basePlu)) return std::nullopt;
    }
    // A variant (logo, print, alias or design PLU) of an online base package is that package.
    for (const auto& pair : *templatePairs) {
        if (!pair.basePlu) continue;
        const auto base = normalizeCodeKey(*pair.basePlu);
        const auto online = std::find_if(onlinePackagePlus->begin(), onlinePackagePlus->end(),
                                         [&](const auto& entry) { return normalizeCodeKey(entry) == base; });
        if (online == onlinePackagePlus->end()) continue;
        bool variant = isKey(keys, pair.logoPlu) || isKey(keys, pair.printPlu) || isKey(keys, pair.basePluAlias);
        if (!variant && pair.optionDetails) {
            variant = std::any_of(pair.optionDetails->begin(), pair.optionDetails->end(),
                                  [&](const auto& option) { return isKey(keys, option.printPlu); });
        }
        if (variant) return *online;
    }
    return std::nullopt;
}

void Theme::setOnlinePackage(const std::string& code, bool on) {
    const auto addOnce = [&](std::optional<Strings>& list) {
        if (!list) list.emplace();
        if (std::find(list->begin(), list->end(), code) == list->end()) list->push_back(code);
    };
    if (on) {
        addOnce(onlinePackagePlus);
        addOnce(noJobPackagePlus);
    } else if (onlinePackagePlus) {
        std::erase(*onlinePackagePlus, code);
    }
    if (onlinePackagePlus && onlinePackagePlus->empty()) onlinePackagePlus.reset();
}

}  // namespace mevo
