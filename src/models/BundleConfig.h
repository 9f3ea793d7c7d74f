/*
 * Holds the bundle and volume discount settings as plain values that own all their parts, with
 * BundleConfig at the root of the tree. The fromJson functions fill these structs by position, so
 * reordering members means reordering the reads too. Comparison is member by member and reaches
 * down through the lists.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/WireRecord.h"

namespace mevo {

// One product of a bundle.
struct BundleItem {
    std::string id;
    std::string pluCode;
    std::string name;
    std::int64_t quantity = 1;
    double unitPrice = 0;

    static BundleItem fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    // The id takes part, so two items alike in everything else still differ when their ids do.
    bool operator==(const BundleItem&) const = default;
};

// A set of items with a single price of its own, kept apart from the sum that regularTotal()
// computes.
struct ProductBundle {
    std::string id;
    std::string name;
    std::string description;
    std::vector<BundleItem> items;
    double bundlePrice = 0;
    bool isActive = true;

    static ProductBundle fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ProductBundle&) const = default;

    // What the items cost without the bundle.
    double regularTotal() const;
};

// One step of a volume discount.
struct VolumeTier {
    std::string id;
    std::int64_t minQuantity = 0;
    // For example, 0.1 stands for 10%.
    double discountPercent = 0;  // a fraction

    static VolumeTier fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const VolumeTier&) const = default;

    // "3+ → 10% off".
    std::string label() const;
};

struct VolumeDiscount {
    std::string id;
    std::string name;
    // Empty when the stored discount leaves the key out.
    std::vector<std::string> applicablePluCodes;
    std::vector<VolumeTier> tiers;
    bool isActive = true;

    static VolumeDiscount fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const VolumeDiscount&) const = default;
};

// A default-constructed value is the configuration read when none is stored.
struct BundleConfig {
    std::vector<ProductBundle> bundles;
    std::vector<VolumeDiscount> volumeDiscounts;

    static BundleConfig fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const BundleConfig&) const = default;
};

}  // namespace mevo
