#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/CatalogRecords.h"
#include "models/Theme.h"

// The package sections' edits of the draft: exclusion rules, add-ons, suggested add-ons and
// the checkout nudge. PLUs compare as exact text. An add skips a PLU the list already holds;
// a removal takes out every equal entry; an emptied list or map becomes absent.
namespace mevo::themebuilder {

inline constexpr std::size_t kMaxSuggestedAddons = 3;

// The rule that `package` disables `excluded`, stored once, under `package`.
void addExclusion(Theme& draft, const std::string& package, const std::string& excluded);
void removeExclusion(Theme& draft, const std::string& package, const std::string& excluded);

void addAccountAddon(Theme& draft, const std::string& plu);
void removeAccountAddon(Theme& draft, const std::string& plu);
void addPackageAddon(Theme& draft, const std::string& package, const std::string& plu);
void removePackageAddon(Theme& draft, const std::string& package, const std::string& plu);

// Adds stop at kMaxSuggestedAddons entries.
void addAccountSuggestedAddon(Theme& draft, const std::string& plu);
void removeAccountSuggestedAddon(Theme& draft, const std::string& plu);
void addSuggestedAddon(Theme& draft, const std::string& package, const std::string& plu);
void removeSuggestedAddon(Theme& draft, const std::string& package, const std::string& plu);

// Empty text stores absent ("None").
void setCheckoutNudgePlu(Theme& draft, const std::string& plu);
// Empty text removes the package's key.
void setPackageNudge(Theme& draft, const std::string& package, const std::string& plu);
// The package's nudge, or empty text.
std::string packageNudge(const Theme& draft, const std::string& package);

// A toggle over a flag that is on when absent: shown on unless stored false; on stores absent.
bool flagShownOn(const std::optional<bool>& stored);
std::optional<bool> flagStored(bool on);

// The entries stored under `package` in `lists` (none: empty).
std::vector<std::string> listUnder(const std::optional<Theme::ListMap>& lists, const std::string& package);

// What stays selectable while `package` is in the cart: the display names of `ordered`
// except the package itself, those it disables and those that disable it, joined with ", ";
// "None" when nothing remains.
std::string selectableSummary(const std::vector<PackageInfo>& ordered, const Theme& draft,
                              const std::string& package);

// The à la carte menu: an add skips a listed PLU, the last removal leaves no list.
void addAlaCartePlu(Theme& draft, const std::string& plu);
void removeAlaCartePlu(Theme& draft, const std::string& plu);

// A package's flag held as membership of a PLU list (digital, no print job): on adds once,
// off removes every equal entry.
bool packageListed(const std::optional<Theme::Strings>& list, const std::string& plu);
void setPackageListed(std::optional<Theme::Strings>& list, const std::string& plu, bool on);
// Gallery entitlements of a package: 0 when absent; 0 or less removes the key, the rest up
// to kMaxEntitlements is stored.
inline constexpr int kMaxEntitlements = 99;
int packageEntitlement(const Theme& draft, const std::string& plu);
void setPackageEntitlement(Theme& draft, const std::string& plu, int count);

}  // namespace mevo::themebuilder
