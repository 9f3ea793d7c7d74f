/*
 * Builds the wording that staff read from the pricing records, without changing them: sorting
 * works on a copy. bundleSaving and savingsLine apply the same test to the regular total and the
 * bundle price, so for one bundle both give a text or neither does. Amounts are formatted by
 * moneyText, which keeps the point whatever the locale.
 */
#include "models/PricingTexts.h"

#include <algorithm>
#include <limits>

#include "models/PricingRecord.h"

namespace mevo::pricing {

std::string discountTypeName(DiscountType type) {
    switch (type) {
    case DiscountType::percentage: return "Percentage";
    case DiscountType::fixedAmount: return "Fixed Amount";
    case DiscountType::promoCode: return "Promo Code";
    }
    // Reached only by a value outside the cases above, which then shows as empty text.
    return {};
}

std::string taxBehaviorName(TaxBehavior behavior) {
    switch (behavior) {
    case TaxBehavior::taxable: return "Taxable";
    case TaxBehavior::taxExempt: return "Tax Exempt";
    case TaxBehavior::taxIncluded: return "Tax Included in Price";
    }
    return {};
}

std::vector<VolumeTier> tiersInDisplayOrder(const std::vector<VolumeTier>& tiers) {
    auto sorted = tiers;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VolumeTier& a, const VolumeTier& b) { return a.minQuantity < b.minQuantity; });
    return sorted;
}

std::string tierLine(const VolumeDiscount& volume) {
    std::string line;
    for (const auto& tier : tiersInDisplayOrder(volume.tiers)) line += (line.empty() ? "" : "  |  ") + tier.label();
    return line.empty() ? "No tiers" : line;
}

std::optional<std::string> bundleSaving(const ProductBundle& bundle) {
    const double regular = bundle.regularTotal();
    // The negated comparison also gives none when the total is NaN, which `regular <= bundlePrice`
    // would let through.
    if (!(regular > bundle.bundlePrice)) return std::nullopt;
    return "saves " + moneyText(regular - bundle.bundlePrice);
}

std::optional<std::string> itemCountText(const ProductBundle& bundle) {
    if (bundle.items.empty()) return std::nullopt;
    // A stored record may hold any quantity: the sum stops at the 64-bit limits.
    std::int64_t count = 0;
    for (const auto& item : bundle.items) {
        // On overflow the builtin leaves the wrapped sum in count, so it is replaced by a limit. A
        // sum overflows only when both numbers have the same sign, so the item's sign tells which
        // limit. A later item of the other sign moves the count off it again.
        if (__builtin_add_overflow(count, item.quantity, &count)) {
            count = item.quantity > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
        }
    }
    // Only exactly 1 is singular; a sum of 0 reads "0 items".
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

std::optional<std::string> savingsLine(const ProductBundle& bundle) {
    const double regular = bundle.regularTotal();
    if (!(regular > bundle.bundlePrice)) return std::nullopt;
    return "Individual total: " + moneyText(regular) + "  \u00b7  Saves " + moneyText(regular - bundle.bundlePrice);
}

std::string bundleTitle(const ProductBundle& bundle) { return bundle.name.empty() ? "New Bundle" : bundle.name; }

std::string volumeTitle(const VolumeDiscount& volume) {
    return volume.name.empty() ? "New Volume Discount" : volume.name;
}

std::string itemTitle(const BundleItem& item) { return item.name.empty() ? item.pluCode : item.name; }

}  // namespace mevo::pricing
