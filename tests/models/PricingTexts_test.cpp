/*
 * Checks the lines and titles shown for bundles and volume discounts. They are derived from the
 * record at each call, so the tests change quantities and prices between calls and expect the text
 * to follow. An empty optional means that there is nothing worth showing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "models/PricingInput.h"
#include "models/PricingTexts.h"

namespace mevo {
namespace pricing_texts_test {

VolumeTier tier(const char* id, std::int64_t minimum, double fraction) { return {id, minimum, fraction}; }

TEST(PricingTextsTest, TiersShowByMinimumQuantityWhileTheStoredOrderStays) {
    VolumeDiscount volume;
    volume.tiers = {tier("a", 10, 0.2), tier("b", 5, 0.1), tier("c", 10, 0.25)};
    std::vector<std::string> shown;
    // The tiers come back sorted by minimum quantity. The tiers a and c both start at 10 and keep
    // their stored order, so the sort has to be stable.
    for (const auto& t : pricing::tiersInDisplayOrder(volume.tiers)) shown.push_back(t.id);
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "a", "c"}));
    // Only the returned sequence is sorted; the record still begins with a.
    EXPECT_EQ(volume.tiers[0].id, "a");
    EXPECT_EQ(pricing::tierLine(volume), "5+ \u2192 10% off  |  10+ \u2192 20% off  |  10+ \u2192 25% off");
    EXPECT_EQ(pricing::tierLine(VolumeDiscount{}), "No tiers");
}

TEST(PricingTextsTest, ABundleShowsItsSavingOnlyWhileTheItemsCostMore) {
    ProductBundle bundle;
    bundle.bundlePrice = 10;
    // The items cost 0 against a price of 10, and a bundle that costs more than its items shows no
    // negative saving.
    EXPECT_FALSE(pricing::bundleSaving(bundle));
    EXPECT_FALSE(pricing::itemCountText(bundle));
    EXPECT_FALSE(pricing::savingsLine(bundle));

    pricing::addBundleItem(bundle, "P1", "Print", "5.00");
    EXPECT_EQ(pricing::itemCountText(bundle), "1 item");
    bundle.items[0].quantity = 2;
    EXPECT_EQ(pricing::itemCountText(bundle), "2 items");  // pieces, not lines
    EXPECT_FALSE(pricing::bundleSaving(bundle));  // equal: no saving
    pricing::addBundleItem(bundle, "P2", "Frame", "3.00");
    EXPECT_EQ(pricing::itemCountText(bundle), "3 items");
    // Two prints at 5.00 and a frame at 3.00 make 13.00, which is 3.00 above the price of 10.
    EXPECT_EQ(pricing::bundleSaving(bundle), "saves $3.00");
    EXPECT_EQ(pricing::savingsLine(bundle), "Individual total: $13.00  \u00b7  Saves $3.00");
    bundle.bundlePrice = 13;
    EXPECT_FALSE(pricing::savingsLine(bundle));

    // Quantities from a stored record are added without overflow.
    bundle.items[0].quantity = std::numeric_limits<std::int64_t>::max();
    // The frame would add one more piece to the largest 64-bit value, so the count stops at that
    // value and does not wrap to a negative number.
    EXPECT_EQ(pricing::itemCountText(bundle), std::to_string(std::numeric_limits<std::int64_t>::max()) + " items");
}

TEST(PricingTextsTest, TitlesFollowTheNameAndFallBackWhenItIsEmpty) {
    ProductBundle bundle;
    // The fallback is only what is displayed: the name stays empty, and the title changes as soon
    // as a name is set.
    EXPECT_EQ(pricing::bundleTitle(bundle), "New Bundle");
    bundle.name = "Family Pack";
    EXPECT_EQ(pricing::bundleTitle(bundle), "Family Pack");
    VolumeDiscount volume;
    EXPECT_EQ(pricing::volumeTitle(volume), "New Volume Discount");
    EXPECT_EQ(pricing::discountTypeName(DiscountType::fixedAmount), "Fixed Amount");
    EXPECT_EQ(pricing::taxBehaviorName(TaxBehavior::taxIncluded), "Tax Included in Price");
}

}  // namespace pricing_texts_test
}  // namespace mevo
