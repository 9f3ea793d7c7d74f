/*
 * Reads and writes the bundle and volume discount configuration as JSON, and works out the two
 * derived values, a bundle's regular total and a tier's label. Reading runs from BundleConfig down
 * through its lists to single items and tiers. Keys read through pricing::defaulted have a
 * fallback when they are missing, while toJson writes every field, so a configuration that is read
 * and written again spells its defaults out.
 */
#include "models/BundleConfig.h"

#include "models/PricingRecord.h"

namespace mevo {

BundleItem BundleItem::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // pluCode and name are both strings, so a swap against the member order would compile
    // unnoticed. The fallback quantity of 1 matches the member's own default.
    return {pricing::idOrNew(in), in.required<std::string>("pluCode"), in.required<std::string>("name"),
            pricing::defaulted<std::int64_t>(in, "quantity", 1), in.required<double>("unitPrice")};
}

nlohmann::json BundleItem::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("pluCode", pluCode)
        .required("name", name)
        .required("quantity", quantity)
        .required("unitPrice", unitPrice)
        .take();
}

ProductBundle ProductBundle::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Only the name and the bundle price have to be given; a bundle without the isActive key
    // counts as active.
    return {pricing::idOrNew(in),
            in.required<std::string>("name"),
            pricing::defaulted(in, "description", std::string()),
            pricing::defaulted(in, "items", std::vector<BundleItem>{}),
            in.required<double>("bundlePrice"),
            pricing::defaulted(in, "isActive", true)};
}

nlohmann::json ProductBundle::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("name", name)
        .required("description", description)
        .required("items", items)
        .required("bundlePrice", bundlePrice)
        .required("isActive", isActive)
        .take();
}

// Adds quantity times unit price over the items: two at 3.50 and one at 4.00 make 11.00. An empty
// bundle gives 0, and neither bundlePrice nor isActive plays a part.
double ProductBundle::regularTotal() const {
    double total = 0;
    for (const auto& item : items) total += static_cast<double>(item.quantity) * item.unitPrice;
    return total;
}

VolumeTier VolumeTier::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {pricing::idOrNew(in), in.required<std::int64_t>("minQuantity"), in.required<double>("discountPercent")};
}

nlohmann::json VolumeTier::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("minQuantity", minQuantity)
        .required("discountPercent", discountPercent)
        .take();
}

// The discount is handed over as the stored fraction; the percent sign is added here.
std::string VolumeTier::label() const {
    return std::to_string(minQuantity) + "+ \u2192 " + pricing::percentFigure(discountPercent) + "% off";
}

VolumeDiscount VolumeDiscount::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {pricing::idOrNew(in), in.required<std::string>("name"),
            pricing::defaulted(in, "applicablePluCodes", std::vector<std::string>{}),
            pricing::defaulted(in, "tiers", std::vector<VolumeTier>{}), pricing::defaulted(in, "isActive", true)};
}

nlohmann::json VolumeDiscount::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("name", name)
        .required("applicablePluCodes", applicablePluCodes)
        .required("tiers", tiers)
        .required("isActive", isActive)
        .take();
}

// Both lists are required at this level, even when empty, unlike the lists inside a bundle or a
// discount.
BundleConfig BundleConfig::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::vector<ProductBundle>>("bundles"),
            in.required<std::vector<VolumeDiscount>>("volumeDiscounts")};
}

nlohmann::json BundleConfig::toJson() const {
    return wire::ObjectWriter().required("bundles", bundles).required("volumeDiscounts", volumeDiscounts).take();
}

}  // namespace mevo
