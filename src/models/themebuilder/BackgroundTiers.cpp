/*
 * Edits and queries the background pricing and stage colour held in a theme's optional fields. A
 * background file is tied to its tier by the tier's name, not its position, so renaming or
 * deleting a tier also has to rewrite the assignments through refile. The list and map edits
 * mostly copy the container, change the copy and hand it to storeOrDrop, which keeps an empty
 * container from being stored. Positions outside the list leave the theme unchanged.
 */
#include "models/themebuilder/BackgroundTiers.h"

#include <algorithm>
#include <cmath>

namespace mevo::themebuilder {
namespace {

using Tiers = std::vector<ThemeBackgroundTier>;

template <typename Container>
void storeOrDrop(std::optional<Container>& field, Container value) {
    if (value.empty()) {
        field.reset();
    } else {
        field = std::move(value);
    }
}

// Names are compared exactly. `skipped` is the position to leave out; a value equal to the list's
// size leaves out none.
bool anotherTierCarries(const Tiers& tiers, std::size_t skipped, const std::string& name) {
    for (std::size_t position = 0; position < tiers.size(); ++position) {
        if (position != skipped && tiers[position].name == name) return true;
    }
    return false;
}

// Every background under `from` moves to `to`, or becomes free when `to` is empty.
void refile(Theme& theme, const std::string& from, const std::string& to) {
    auto assignments = theme.backgroundTierAssignments.value_or(Theme::StringMap{});
    for (auto entry = assignments.begin(); entry != assignments.end();) {
        if (entry->second != from) {
            ++entry;
        } else if (to.empty()) {
            // erase returns the next entry, so this branch must not advance the iterator itself.
            entry = assignments.erase(entry);
        } else {
            entry->second = to;
            ++entry;
        }
    }
    storeOrDrop(theme.backgroundTierAssignments, std::move(assignments));
}

}  // namespace

std::string tierName(const Theme& theme, std::size_t position) {
    if (!theme.backgroundTiers || position >= theme.backgroundTiers->size()) return {};
    return (*theme.backgroundTiers)[position].name;
}

double tierPrice(const Theme& theme, std::size_t position) {
    if (!theme.backgroundTiers || position >= theme.backgroundTiers->size()) return 0;
    return (*theme.backgroundTiers)[position].price;
}

// The caller keeps the returned name and passes it as `assignedUnder` next time. Clearing "Gold"
// returns "Gold" and leaves its files there; typing "G" next, with "Gold" passed in, moves them to
// "G" and returns "G".
std::string renameTier(Theme& theme, std::size_t position, const std::string& newName,
                       const std::string& assignedUnder) {
    if (!theme.backgroundTiers || position >= theme.backgroundTiers->size()) return assignedUnder;
    (*theme.backgroundTiers)[position].name = newName;
    // A cleared name holds on to its backgrounds until a name is typed again.
    if (newName.empty()) return assignedUnder;
    // With two tiers called "Gold", renaming one leaves the files with the other, as the
    // assignments cannot tell which of the two was meant.
    if (!assignedUnder.empty() && assignedUnder != newName &&
        !anotherTierCarries(*theme.backgroundTiers, position, assignedUnder)) {
        refile(theme, assignedUnder, newName);
    }
    return newName;
}

void setTierPrice(Theme& theme, std::size_t position, double price) {
    if (!theme.backgroundTiers || position >= theme.backgroundTiers->size()) return;
    // NaN compares false with 0, so the sign test alone would let it through.
    if (!std::isfinite(price) || price < 0) return;
    (*theme.backgroundTiers)[position].price = price;
}

void addTier(Theme& theme) {
    auto tiers = theme.backgroundTiers.value_or(Tiers{});
    // The empty name keeps the new tier out of namedTiersByPrice until it is given one.
    tiers.push_back({"", 5.0});
    theme.backgroundTiers = std::move(tiers);
}

void deleteTier(Theme& theme, std::size_t position, const std::optional<std::string>& assignedUnder) {
    if (!theme.backgroundTiers || position >= theme.backgroundTiers->size()) return;
    auto tiers = *theme.backgroundTiers;
    // The name is copied before the erase, which would destroy it. A row whose name was cleared
    // passes its last name, so that its files are still found.
    const std::string name = assignedUnder.value_or(tiers[position].name);
    tiers.erase(tiers.begin() + static_cast<std::ptrdiff_t>(position));
    // The tier is already gone, so the size is passed as the skipped position and all remaining
    // tiers are checked. This has to happen before the list is moved away below.
    const bool twinRemains = anotherTierCarries(tiers, tiers.size(), name);
    storeOrDrop(theme.backgroundTiers, std::move(tiers));
    if (!twinRemains) refile(theme, name, "");
}

std::string assignedTier(const Theme& theme, const std::string& fileName) {
    if (!theme.backgroundTierAssignments) return {};
    // The name is returned as stored, without checking that a tier still carries it.
    const auto found = theme.backgroundTierAssignments->find(fileName);
    return found == theme.backgroundTierAssignments->end() ? std::string() : found->second;
}

void assignTier(Theme& theme, const std::string& fileName, const std::string& tier) {
    auto assignments = theme.backgroundTierAssignments.value_or(Theme::StringMap{});
    if (tier.empty()) {
        assignments.erase(fileName);
    } else {
        assignments[fileName] = tier;
    }
    storeOrDrop(theme.backgroundTierAssignments, std::move(assignments));
    // A mark left here would make isPremiumBackground go on reporting a freed background as
    // premium. std::erase also removes duplicates of the file name.
    auto premium = theme.backgroundsPremium.value_or(Theme::Strings{});
    std::erase(premium, fileName);
    storeOrDrop(theme.backgroundsPremium, std::move(premium));
}

bool isPremiumBackground(const Theme& theme, const std::string& fileName) {
    if (theme.backgroundTierAssignments && theme.backgroundTierAssignments->contains(fileName)) return true;
    return theme.backgroundsPremium && std::ranges::find(*theme.backgroundsPremium, fileName) !=
                                           theme.backgroundsPremium->end();
}

std::vector<ThemeBackgroundTier> namedTiersByPrice(const Theme& theme) {
    Tiers named;
    for (const auto& tier : theme.backgroundTiers.value_or(Tiers{})) {
        if (!tier.name.empty()) named.push_back(tier);
    }
    // Stability keeps ties in place: B at 5, A at 3 and C at 5 come out as A, B, C.
    std::ranges::stable_sort(named, {}, &ThemeBackgroundTier::price);
    return named;
}

bool hasLegacyPremiumMarks(const Theme& theme) {
    return theme.backgroundsPremium && !theme.backgroundsPremium->empty();
}

bool stageColorEnabled(const Theme& theme) { return theme.bgScreenColor.has_value(); }

// Switching on writes black even over a colour already chosen, and switching off discards the
// colour.
void setStageColorEnabled(Theme& theme, bool enabled) {
    if (enabled) {
        theme.bgScreenColor = "#000000";
    } else {
        theme.bgScreenColor.reset();
    }
}

RgbColor stageColor(const Theme& theme) {
    // The first fallback covers an absent colour, the second a text that colorFromHex cannot read.
    return colorFromHex(theme.bgScreenColor.value_or("#000000")).value_or(RgbColor{});
}

// Presence of the colour is the on switch, so setting one also enables the stage colour.
void setStageColor(Theme& theme, const RgbColor& color) { theme.bgScreenColor = hexFromColor(color); }

}  // namespace mevo::themebuilder
