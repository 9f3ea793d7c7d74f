/*
 * Reads and writes the tax settings as JSON. A configuration holds a list of rates and a list of
 * product overrides, whose elements have a fromJson and toJson of their own. The tax behaviour
 * travels as text, and one table of values and texts serves both toString and the Codec that reads
 * it back.
 */
#include "models/TaxConfig.h"

#include "models/PricingRecord.h"

namespace mevo {
namespace {

// These texts are the stored format, so changing one affects configurations already written. The
// array size is spelled out, so another behaviour needs the count raised along with its row.
constexpr std::array<std::pair<TaxBehavior, std::string_view>, 3> kTaxBehaviors = {{
    {TaxBehavior::taxable, "taxable"},
    {TaxBehavior::taxExempt, "taxExempt"},
    {TaxBehavior::taxIncluded, "taxIncluded"},
}};

}  // namespace

std::string toString(TaxBehavior behavior) { return std::string(pricing::enumerationText(behavior, kTaxBehaviors)); }

TaxRate TaxRate::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Filled by position, so the order must match the member declarations. Braces evaluate left to
    // right, so the first faulty key in this order is the one reported.
    return {pricing::idOrNew(in), in.required<std::string>("name"), in.required<double>("rate"),
            pricing::defaulted(in, "isDefault", false)};
}

nlohmann::json TaxRate::toJson() const {
    return wire::ObjectWriter().required("id", id).required("name", name).required("rate", rate).required("isDefault", isDefault).take();
}

ProductTaxOverride ProductTaxOverride::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {pricing::idOrNew(in), in.required<std::string>("pluCode"), in.required<TaxBehavior>("behavior"),
            in.optional<std::string>("taxRateId")};
}

nlohmann::json ProductTaxOverride::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("pluCode", pluCode)
        .required("behavior", behavior)
        .optional("taxRateId", taxRateId)
        .take();
}

TaxConfig TaxConfig::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<bool>("taxEnabled"), in.required<std::vector<TaxRate>>("taxRates"),
            in.optional<std::string>("defaultTaxRateId"),
            in.required<std::vector<ProductTaxOverride>>("productOverrides")};
}

nlohmann::json TaxConfig::toJson() const {
    return wire::ObjectWriter()
        .required("taxEnabled", taxEnabled)
        .required("taxRates", taxRates)
        .optional("defaultTaxRateId", defaultTaxRateId)
        .required("productOverrides", productOverrides)
        .take();
}

}  // namespace mevo

mevo::TaxBehavior mevo::wire::Codec<mevo::TaxBehavior>::read(const nlohmann::json& json, const std::string& path) {
    return pricing::readEnumeration(json, path, kTaxBehaviors);
}
