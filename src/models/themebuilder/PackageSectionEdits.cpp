/*
 * Applies the package sections' edits to optional lists and maps in the draft, and reads them back
 * with defaults for absent values. Most list edits go through two pairs of helpers: one adds to or
 * removes from a single list, the other does so for the list stored under a package's key. The
 * public functions choose the draft field and, for suggested add-ons, the limit. Both pairs keep
 * emptied containers out of the draft, so absent is the one stored form of "nothing" that these
 * edits leave behind.
 */
#include "models/themebuilder/PackageSectionEdits.h"

#include <algorithm>

namespace mevo::themebuilder {
namespace {

using Strings = Theme::Strings;
using ListMap = Theme::ListMap;

bool holds(const Strings& list, const std::string& plu) {
    return std::find(list.begin(), list.end(), plu) != list.end();
}

// Appends unless listed or full.
void addTo(std::optional<Strings>& list, const std::string& plu, std::optional<std::size_t> maximum) {
    // Works on a copy, so a refused add does not turn an absent list into an empty one.
    Strings entries = list.value_or(Strings{});
    // The limit blocks growth but does not shorten: with a maximum of 3, a stored list of 5 stays
    // at 5 and takes no more.
    if (holds(entries, plu) || (maximum && entries.size() >= *maximum)) return;
    entries.push_back(plu);
    list = std::move(entries);
}

void removeFrom(std::optional<Strings>& list, const std::string& plu) {
    if (!list) return;
    std::erase(*list, plu);
    if (list->empty()) list.reset();
}

void addUnder(std::optional<ListMap>& lists, const std::string& package, const std::string& plu,
              std::optional<std::size_t> maximum) {
    // listUnder returns a list in every case, so the optional holds a value here and the next line
    // may dereference it.
    std::optional<Strings> entries = listUnder(lists, package);
    // Empty becomes absent, so that absent after addTo means nothing was added and no empty list
    // is stored under the key. An add refused as a duplicate leaves the entries present, and the
    // same list is written back.
    if (entries->empty()) entries.reset();
    addTo(entries, plu, maximum);
    if (!entries) return;
    ListMap map = lists.value_or(ListMap{});
    map[package] = std::move(*entries);
    lists = std::move(map);
}

void removeUnder(std::optional<ListMap>& lists, const std::string& package, const std::string& plu) {
    if (!lists) return;
    const auto found = lists->find(package);
    if (found == lists->end()) return;
    std::erase(found->second, plu);
    // The key goes first and the map is tested afterwards, so removing the last entry of the last
    // package clears both levels. The iterator is invalid after this erase.
    if (found->second.empty()) lists->erase(found);
    if (lists->empty()) lists.reset();
}

}  // namespace

std::vector<std::string> listUnder(const std::optional<Theme::ListMap>& lists, const std::string& package) {
    if (!lists) return {};
    const auto found = lists->find(package);
    return found == lists->end() ? Strings{} : found->second;
}

void addExclusion(Theme& draft, const std::string& package, const std::string& excluded) {
    // Stored in one direction, under `package`; selectableSummary looks at both sides, so no
    // mirrored entry is needed.
    addUnder(draft.packageExclusions, package, excluded, std::nullopt);
}
void removeExclusion(Theme& draft, const std::string& package, const std::string& excluded) {
    removeUnder(draft.packageExclusions, package, excluded);
}

void addAccountAddon(Theme& draft, const std::string& plu) { addTo(draft.addonPlus, plu, std::nullopt); }
void removeAccountAddon(Theme& draft, const std::string& plu) { removeFrom(draft.addonPlus, plu); }
void addPackageAddon(Theme& draft, const std::string& package, const std::string& plu) {
    addUnder(draft.packageAddons, package, plu, std::nullopt);
}
void removePackageAddon(Theme& draft, const std::string& package, const std::string& plu) {
    removeUnder(draft.packageAddons, package, plu);
}

void addAccountSuggestedAddon(Theme& draft, const std::string& plu) {
    addTo(draft.accountSuggestedAddons, plu, kMaxSuggestedAddons);
}
void removeAccountSuggestedAddon(Theme& draft, const std::string& plu) {
    removeFrom(draft.accountSuggestedAddons, plu);
}
void addSuggestedAddon(Theme& draft, const std::string& package, const std::string& plu) {
    addUnder(draft.suggestedAddons, package, plu, kMaxSuggestedAddons);
}
void removeSuggestedAddon(Theme& draft, const std::string& package, const std::string& plu) {
    removeUnder(draft.suggestedAddons, package, plu);
}

void setCheckoutNudgePlu(Theme& draft, const std::string& plu) {
    draft.checkoutNudgePlu = plu.empty() ? std::nullopt : std::optional(plu);
}

void setPackageNudge(Theme& draft, const std::string& package, const std::string& plu) {
    Theme::StringMap nudges = draft.packageNudges.value_or(Theme::StringMap{});
    if (plu.empty()) {
        nudges.erase(package);
    } else {
        nudges[package] = plu;
    }
    // Erasing an unknown key from an absent map also ends here with an empty map, which keeps the
    // field absent.
    draft.packageNudges = nudges.empty() ? std::nullopt : std::optional(std::move(nudges));
}

std::string packageNudge(const Theme& draft, const std::string& package) {
    if (!draft.packageNudges) return "";
    const auto found = draft.packageNudges->find(package);
    return found == draft.packageNudges->end() ? "" : found->second;
}

// The inverse of flagStored: on is stored as absent and read back as on, off is stored as false
// and read back as off. A stored true reads as on too.
bool flagShownOn(const std::optional<bool>& stored) { return stored.value_or(true); }
std::optional<bool> flagStored(bool on) { return on ? std::nullopt : std::optional(false); }

std::string selectableSummary(const std::vector<PackageInfo>& ordered, const Theme& draft,
                              const std::string& package) {
    const Strings disabled = listUnder(draft.packageExclusions, package);
    std::string summary;
    for (const auto& choice : ordered) {
        if (choice.pluCode == package || holds(disabled, choice.pluCode)) continue;
        // Looks up the rule from the other side. If A disables B, the rule lies under A, so with B
        // in the cart A is found here through its own list and left out.
        if (holds(listUnder(draft.packageExclusions, choice.pluCode), package)) continue;
        if (!summary.empty()) summary += ", ";
        summary += choice.displayName();
    }
    return summary.empty() ? "None" : summary;
}

void addAlaCartePlu(Theme& draft, const std::string& plu) { addTo(draft.alaCartePlus, plu, std::nullopt); }
void removeAlaCartePlu(Theme& draft, const std::string& plu) { removeFrom(draft.alaCartePlus, plu); }

// An absent list holds no package, so the flag reads as off.
bool packageListed(const std::optional<Strings>& list, const std::string& plu) { return list && holds(*list, plu); }

void setPackageListed(std::optional<Strings>& list, const std::string& plu, bool on) {
    if (on) {
        addTo(list, plu, std::nullopt);
    } else {
        removeFrom(list, plu);
    }
}

int packageEntitlement(const Theme& draft, const std::string& plu) {
    if (!draft.packageEntitlements) return 0;
    const auto found = draft.packageEntitlements->find(plu);
    // The stored count is 64 bits wide; the values setPackageEntitlement writes, 1 to 99, fit an
    // int.
    return found == draft.packageEntitlements->end() ? 0 : static_cast<int>(found->second);
}

void setPackageEntitlement(Theme& draft, const std::string& plu, int count) {
    auto counts = draft.packageEntitlements.value_or(std::map<std::string, std::int64_t>{});
    // A count of 0 or -2 removes the key, which packageEntitlement reads as 0; a count of 150 is
    // stored as 99.
    if (count <= 0) {
        counts.erase(plu);
    } else {
        counts[plu] = std::min(count, kMaxEntitlements);
    }
    draft.packageEntitlements = counts.empty() ? std::nullopt : std::optional(std::move(counts));
}

}  // namespace mevo::themebuilder
