/*
 * Checks the edits made to tax rates, discounts and bundles in memory. The default tax rate is
 * recorded twice, as a flag on the rate and as an id in the configuration, so adding, choosing and
 * deleting rates must keep the two in step. Entries are found by id, and the tests also cover
 * lists in which an id occurs twice or not at all.
 */
#include <gtest/gtest.h>

#include "models/PricingEdits.h"

namespace mevo {
namespace pricing_edits_test {

// The flag starts out false, so a default seen after addTaxRate was set by that call.
TaxRate rate(const std::string& id) { return {id, "Rate " + id, 0.05, false}; }

// Returns the flags in list order, so one comparison shows both which rate is the default and that
// no other is.
std::vector<bool> defaultFlags(const TaxConfig& config) {
    std::vector<bool> flags;
    for (const auto& r : config.taxRates) flags.push_back(r.isDefault);
    return flags;
}

TEST(PricingEditsTest, TheFirstRateAddedBecomesTheDefaultAndASecondLeavesIt) {
    TaxConfig config;
    pricing::addTaxRate(config, rate("A"));
    EXPECT_EQ(defaultFlags(config), (std::vector<bool>{true}));
    EXPECT_EQ(config.defaultTaxRateId, "A");

    // The configuration already has a default, so B joins with its flag off and the id stays A.
    pricing::addTaxRate(config, rate("B"));
    EXPECT_EQ(defaultFlags(config), (std::vector<bool>{true, false}));
    EXPECT_EQ(config.defaultTaxRateId, "A");
}

TEST(PricingEditsTest, MakingARateTheDefaultClearsEveryOtherFlag) {
    TaxConfig config;
    config.taxRates = {rate("A"), rate("B"), rate("C")};
    // Flags are set directly on A and C, a state addTaxRate does not produce here. Choosing B must
    // therefore clear the whole list, not just the rate named by the previous id.
    config.taxRates[0].isDefault = true;
    config.taxRates[2].isDefault = true;  // a stored record may hold two
    pricing::makeDefaultRate(config, "B");
    EXPECT_EQ(defaultFlags(config), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(config.defaultTaxRateId, "B");
}

TEST(PricingEditsTest, DeletingTheDefaultMovesItToTheFirstRemainingRate) {
    TaxConfig config;
    for (const char* id : {"A", "B", "C"}) pricing::addTaxRate(config, rate(id));
    pricing::makeDefaultRate(config, "B");

    pricing::deleteTaxRate(config, "C");  // not the default: nothing moves
    EXPECT_EQ(defaultFlags(config), (std::vector<bool>{false, true}));
    EXPECT_EQ(config.defaultTaxRateId, "B");

    // B is the default, so its flag and the id both pass to A, the first rate left. Were only the
    // entry removed, the id would name a rate that no longer exists.
    pricing::deleteTaxRate(config, "B");
    ASSERT_EQ(config.taxRates.size(), 1u);
    EXPECT_EQ(config.taxRates[0].id, "A");
    EXPECT_TRUE(config.taxRates[0].isDefault);
    EXPECT_EQ(config.defaultTaxRateId, "A");

    // With no rate left to take over, the default id becomes empty.
    pricing::deleteTaxRate(config, "A");
    EXPECT_TRUE(config.taxRates.empty());
    EXPECT_FALSE(config.defaultTaxRateId);
}

TEST(PricingEditsTest, DeletionRemovesEveryEntryWithTheIdWhileChangesTakeTheFirst) {
    TaxConfig config;
    // Both entries named A must go, although X stands between them.
    config.taxRates = {rate("A"), rate("X"), rate("A")};
    pricing::deleteTaxRate(config, "A");
    ASSERT_EQ(config.taxRates.size(), 1u);
    EXPECT_EQ(config.taxRates[0].id, "X");

    std::vector<Discount> discounts(3);
    discounts[0].id = "D";
    discounts[1].id = "D";
    discounts[2].id = "E";
    // Only the first D is switched off; the second keeps the active state it was created with.
    pricing::setActive(discounts, "D", false);
    EXPECT_FALSE(discounts[0].isActive);
    EXPECT_TRUE(discounts[1].isActive);
    pricing::setActive(discounts, "none", false);  // no entry: no change
    EXPECT_TRUE(discounts[2].isActive);

    ProductBundle edited;
    edited.id = "D";
    edited.name = "Edited";
    std::vector<ProductBundle> bundles(2);
    bundles[0].id = "D";
    bundles[1].id = "D";
    // The entry to replace is found by the id of the edited bundle, and the second D keeps its
    // empty name.
    pricing::replaceWithId(bundles, edited);
    EXPECT_EQ(bundles[0].name, "Edited");
    EXPECT_EQ(bundles[1].name, "");
    edited.id = "gone";
    pricing::replaceWithId(bundles, edited);
    EXPECT_EQ(bundles[1].name, "");
}

TEST(PricingEditsTest, NewEntriesHaveFreshIdsAndTheirStartValues) {
    const auto override = pricing::newProductOverride();
    // An id is a UUID in text form: 32 digits and 4 hyphens make 36 characters.
    EXPECT_EQ(override.id.size(), 36u);
    EXPECT_EQ(override.pluCode, "");
    EXPECT_EQ(override.behavior, TaxBehavior::taxable);
    EXPECT_FALSE(override.taxRateId);

    const auto bundle = pricing::newBundle();
    EXPECT_EQ(bundle.id.size(), 36u);
    EXPECT_TRUE(bundle.name.empty() && bundle.description.empty() && bundle.items.empty());
    EXPECT_EQ(bundle.bundlePrice, 0);
    EXPECT_TRUE(bundle.isActive);
    // Two calls must not share an id, because later edits find their entry by it.
    EXPECT_NE(pricing::newBundle().id, bundle.id);

    const auto volume = pricing::newVolumeDiscount();
    EXPECT_EQ(volume.id.size(), 36u);
    EXPECT_TRUE(volume.name.empty() && volume.applicablePluCodes.empty() && volume.tiers.empty());
    EXPECT_TRUE(volume.isActive);
}

}  // namespace pricing_edits_test
}  // namespace mevo
