/*
 * Keeps the tax rates and their default in step as staff edit them, and makes the blank records
 * that editing starts from. Adding and deleting a rate both leave the choice of default to
 * makeDefaultRate, which writes the flags and the stored id together.
 */
#include "models/PricingEdits.h"

#include "platform/Crypto.h"

namespace mevo::pricing {

void addTaxRate(TaxConfig& config, TaxRate rate) {
    config.taxRates.push_back(std::move(rate));
    if (config.taxRates.size() == 1) makeDefaultRate(config, config.taxRates.front().id);
}

void makeDefaultRate(TaxConfig& config, const std::string& id) {
    for (auto& rate : config.taxRates) rate.isDefault = false;
    if (auto* rate = firstWithId(config.taxRates, id)) rate->isDefault = true;
    config.defaultTaxRateId = id;
}

void deleteTaxRate(TaxConfig& config, const std::string& id) {
    removeWithId(config.taxRates, id);
    // Removal leaves defaultTaxRateId untouched, so it still tells here whether the deleted rate
    // was the default.
    if (config.defaultTaxRateId != id) return;
    if (config.taxRates.empty()) {
        config.defaultTaxRateId.reset();
    } else {
        makeDefaultRate(config, config.taxRates.front().id);
    }
}

ProductTaxOverride newProductOverride() { return {randomUuid(), "", TaxBehavior::taxable, std::nullopt}; }

ProductBundle newBundle() { return {randomUuid(), "", "", {}, 0, true}; }

VolumeDiscount newVolumeDiscount() { return {randomUuid(), "", {}, {}, true}; }

}  // namespace mevo::pricing
