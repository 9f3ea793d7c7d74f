#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/TaxConfig.h"

// The editing rules of the pricing records, apart from how they are shown. Entries are found
// by id: a change takes the first entry with that id, a deletion removes every one.
namespace mevo::pricing {

// The default rate is held twice, as one rate's isDefault and as defaultTaxRateId; these
// keep both together.
// Appends; the only rate of the list becomes the default.
void addTaxRate(TaxConfig& config, TaxRate rate);
void makeDefaultRate(TaxConfig& config, const std::string& id);
// When the default goes, the first remaining rate takes over; without rates there is none.
void deleteTaxRate(TaxConfig& config, const std::string& id);

// New entries, each with a fresh id.
ProductTaxOverride newProductOverride();  // empty PLU, taxable, no rate of its own
ProductBundle newBundle();                // no name, no items, price 0, active
VolumeDiscount newVolumeDiscount();       // no name, all products, no tiers, active

template <typename Entry>
Entry* firstWithId(std::vector<Entry>& entries, const std::string& id) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

template <typename Entry>
void removeWithId(std::vector<Entry>& entries, const std::string& id) {
    std::erase_if(entries, [&](const Entry& e) { return e.id == id; });
}

// Puts `entry` in place of the first entry with its id; no change when none has it.
template <typename Entry>
void replaceWithId(std::vector<Entry>& entries, const Entry& entry) {
    if (auto* found = firstWithId(entries, entry.id)) *found = entry;
}

template <typename Entry>
void setActive(std::vector<Entry>& entries, const std::string& id, bool active) {
    if (auto* found = firstWithId(entries, id)) found->isActive = active;
}

}  // namespace mevo::pricing
