/*
 * Describes how sales are taxed: a main switch, named rates, an optional default rate and
 * overrides for single products that can point to a rate by its id. Each record compares member by
 * member and converts to and from JSON. The Codec specialisation at the end lets the behaviour be
 * read and written as a field like the others.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/WireRecord.h"

namespace mevo {

enum class TaxBehavior { taxable, taxExempt, taxIncluded };

std::string toString(TaxBehavior behavior);

struct TaxRate {
    std::string id;
    std::string name;
    double rate = 0;  // a fraction: 0.08 is 8 %
    bool isDefault = false;

    static TaxRate fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TaxRate&) const = default;
};

// How one product is taxed.
struct ProductTaxOverride {
    std::string id;
    std::string pluCode;
    TaxBehavior behavior = TaxBehavior::taxable;
    std::optional<std::string> taxRateId;

    static ProductTaxOverride fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ProductTaxOverride&) const = default;
};

// A default-constructed value is the configuration read when none is stored.
struct TaxConfig {
    // Starts as true, so a configuration that was never stored has tax enabled but an empty list
    // of rates.
    bool taxEnabled = true;
    std::vector<TaxRate> taxRates;
    std::optional<std::string> defaultTaxRateId;
    std::vector<ProductTaxOverride> productOverrides;

    static TaxConfig fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TaxConfig&) const = default;
};

}  // namespace mevo

// Has to be declared before anything uses the codec for this type, which is why it stands in the
// header.
template <>
struct mevo::wire::Codec<mevo::TaxBehavior> {
    static mevo::TaxBehavior read(const nlohmann::json& json, const std::string& path);
    static nlohmann::json write(mevo::TaxBehavior value, const std::string&) { return mevo::toString(value); }
};
