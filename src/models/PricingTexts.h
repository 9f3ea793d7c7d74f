#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/TaxConfig.h"

// The texts the pricing pane and its sheets show for the records.
namespace mevo::pricing {

// "Percentage", "Fixed Amount", "Promo Code".
std::string discountTypeName(DiscountType type);
// "Taxable", "Tax Exempt", "Tax Included in Price".
std::string taxBehaviorName(TaxBehavior behavior);

// The tiers by minimum quantity, smallest first; equal minimums keep their stored order.
std::vector<VolumeTier> tiersInDisplayOrder(const std::vector<VolumeTier>& tiers);
// The tier labels in display order joined by "  |  "; "No tiers" without tiers.
std::string tierLine(const VolumeDiscount& volume);

// "saves $3.00" while the items cost more than the bundle; none otherwise.
std::optional<std::string> bundleSaving(const ProductBundle& bundle);
// How many pieces the bundle holds, its items' quantities added up: "1 item", "3 items";
// none without items.
std::optional<std::string> itemCountText(const ProductBundle& bundle);
// "Individual total: $13.00  ·  Saves $3.00" while the items cost more than the bundle.
std::optional<std::string> savingsLine(const ProductBundle& bundle);

// The sheets' titles: the name, or "New Bundle" / "New Volume Discount" while it is empty.
std::string bundleTitle(const ProductBundle& bundle);
std::string volumeTitle(const VolumeDiscount& volume);
// An item's row: its name, or its PLU while the name is empty.
std::string itemTitle(const BundleItem& item);

}  // namespace mevo::pricing
