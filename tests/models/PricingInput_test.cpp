/*
 * Checks how text typed into the pricing forms becomes numbers and records. Percentages are stored
 * as fractions and money as entered, and both readers take the whole text or nothing, whatever the
 * process locale. The form functions build on these readers: they return an empty optional or
 * false when a needed field is unusable, and otherwise produce a complete record with a fresh id.
 */
#include <gtest/gtest.h>

#include "models/PricingInput.h"
#include "models/PricingTexts.h"
#include "support/DecimalCommaLocale.h"

namespace mevo {
namespace pricing_input_test {

TEST(PricingInputTest, PercentTextsReadAsFractionsOnlyWhenTheWholeTextIsAKeepableNumber) {
    struct Case {
        const char* text;
        std::optional<double> fraction;
    };
    // The text is divided by 100, and hexadecimal is read as well, so "0x10" is 16 percent or
    // 0.16. Surrounding spaces, a percent sign or a decimal comma make the whole text unreadable.
    // At the upper end "1e18" still fits the 64-bit limit of about 9.22e18, while "1e19" does not.
    const std::vector<Case> cases = {
        {"8.25", 0.0825}, {"-1", -0.01}, {"1e1", 0.1}, {"0", 0.0}, {"0x10", 0.16},
        {"8,25", std::nullopt}, {" 8.25", std::nullopt}, {"8.25 ", std::nullopt}, {"8.25%", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
        {"nan", std::nullopt}, {"1e999", std::nullopt},
        // The hundredfold of the fraction must round into 64 bits for the labels.
        {"1e18", 1e16}, {"1e19", std::nullopt}, {"-1e19", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto fraction = pricing::fractionFromPercentText(c.text);
        // Presence is asserted first, because the comparison below dereferences both optionals.
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value()) << c.text;
        if (fraction) {
            EXPECT_DOUBLE_EQ(*fraction, *c.fraction) << c.text;
        }
    }
}

TEST(PricingInputTest, ReadingIgnoresTheProcessLocale) {
    // The decimal comma applies to the process during this test. A reader that followed it would
    // stop at the point in "8.25" and accept "8,25".
    testing::DecimalCommaLocale german;
    EXPECT_EQ(pricing::fractionFromPercentText("8.25"), 0.0825);
    EXPECT_FALSE(pricing::fractionFromPercentText("8,25"));
    EXPECT_EQ(pricing::moneyFromText("12.5"), 12.5);
    EXPECT_FALSE(pricing::moneyFromText("12,50"));
}

TEST(PricingInputTest, MoneyReadsAnyFiniteNumberAndNothingElse) {
    // Money has no size limit like that of percentages, so 1e300 is kept; 1e999 is beyond a double
    // and is refused.
    EXPECT_EQ(pricing::moneyFromText("1e300"), 1e300);
    EXPECT_EQ(pricing::moneyFromText("-5"), -5.0);
    for (const char* text : {"inf", "nan", "1e999", "", " 5", "5$"}) EXPECT_FALSE(pricing::moneyFromText(text)) << text;
}

TEST(PricingInputTest, TheTaxRateSheetNeedsANameAndAReadableRate) {
    const auto rate = pricing::taxRateFromSheet("State Tax", "8.25");
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->id.size(), 36u);
    EXPECT_EQ(rate->name, "State Tax");
    EXPECT_DOUBLE_EQ(rate->rate, 0.0825);
    // A rate from the form is not yet the default; that is settled when it is added to a
    // configuration.
    EXPECT_FALSE(rate->isDefault);
    EXPECT_TRUE(pricing::taxRateFromSheet(" ", "5"));  // names are not trimmed
    EXPECT_FALSE(pricing::taxRateFromSheet("", "5"));
    EXPECT_FALSE(pricing::taxRateFromSheet("State Tax", "inf"));
}

TEST(PricingInputTest, TheDiscountSheetConvertsItsValueByKind) {
    struct Case {
        DiscountType type;
        const char* value;
        double stored;
    };
    for (const auto& c : std::vector<Case>{{DiscountType::percentage, "20", 0.2},
                                           {DiscountType::fixedAmount, "5", 5.0},
                                           {DiscountType::promoCode, "15", 0.15}}) {
        // The fields are name, kind, value, promo code, PLU list and minimum purchase, all but the
        // kind as typed. The value of a promo code discount is a percentage, so "15" is stored as
        // 0.15, while a fixed "5" stays 5.0.
        const auto discount = pricing::discountFromSheet({"Staff", c.type, c.value, "", "", ""});
        ASSERT_TRUE(discount) << c.value;
        EXPECT_DOUBLE_EQ(discount->value, c.stored);
        EXPECT_EQ(discount->type, c.type);
        EXPECT_TRUE(discount->isActive);
        // An empty code field is stored as no code, not as an empty string.
        EXPECT_FALSE(discount->promoCode);
        EXPECT_TRUE(discount->applicablePluCodes.empty());
    }
    // A fixed amount is no percentage: its size is not limited by the label.
    EXPECT_TRUE(pricing::discountFromSheet({"Big", DiscountType::fixedAmount, "1e300", "", "", ""}));
    EXPECT_FALSE(pricing::discountFromSheet({"Big", DiscountType::percentage, "1e300", "", "", ""}));
    EXPECT_FALSE(pricing::discountFromSheet({"", DiscountType::percentage, "20", "", "", ""}));
    EXPECT_FALSE(pricing::discountFromSheet({"Staff", DiscountType::fixedAmount, "nan", "", "", ""}));
}

TEST(PricingInputTest, TheDiscountSheetKeepsACodeWhateverTheKindAndDropsAnUnreadableMinimum) {
    const auto discount =
        pricing::discountFromSheet({"Summer", DiscountType::percentage, "20", "SAVE20", ", A1 , B2,, A1", "abc"});
    ASSERT_TRUE(discount);
    // The code is kept although the kind is a percentage.
    EXPECT_EQ(discount->promoCode, "SAVE20");
    EXPECT_EQ(discount->applicablePluCodes, (std::vector<std::string>{"A1", "B2", "A1"}));
    // The unreadable minimum "abc" is dropped and the discount still comes through, whereas an
    // unreadable value refuses the whole form.
    EXPECT_FALSE(discount->minimumPurchase);

    const auto withMinimum = pricing::discountFromSheet({"Summer", DiscountType::promoCode, "15", "", " , ", "25"});
    ASSERT_TRUE(withMinimum);
    EXPECT_FALSE(withMinimum->promoCode);
    EXPECT_TRUE(withMinimum->applicablePluCodes.empty());
    EXPECT_EQ(withMinimum->minimumPurchase, 25.0);
    // A promo code discount without a code is allowed, and its label then has nothing after the
    // colon.
    EXPECT_EQ(withMinimum->label(), "15% off (code: )");
    EXPECT_FALSE(pricing::discountFromSheet({"Summer", DiscountType::fixedAmount, "5", "", "", "inf"})->minimumPurchase);
}

TEST(PricingInputTest, BundleItemsNeedAPluAndAReadablePrice) {
    ProductBundle bundle;
    // The name may be empty, in which case the title falls back to the PLU. A new item starts with
    // a quantity of 1.
    EXPECT_TRUE(pricing::addBundleItem(bundle, "P1", "", "2.5"));
    ASSERT_EQ(bundle.items.size(), 1u);
    EXPECT_EQ(bundle.items[0].pluCode, "P1");
    EXPECT_EQ(bundle.items[0].quantity, 1);
    EXPECT_EQ(bundle.items[0].unitPrice, 2.5);
    EXPECT_EQ(pricing::itemTitle(bundle.items[0]), "P1");
    EXPECT_EQ(bundle.items[0].id.size(), 36u);
    EXPECT_FALSE(pricing::addBundleItem(bundle, "", "Print", "2.5"));
    EXPECT_FALSE(pricing::addBundleItem(bundle, "P2", "Print", "abc"));
    EXPECT_FALSE(pricing::addBundleItem(bundle, "P2", "Print", "inf"));
    // Refused calls return false and add nothing, so the one item from the first call remains.
    EXPECT_EQ(bundle.items.size(), 1u);
}

TEST(PricingInputTest, TiersTakeAWholeQuantityAndAReadablePercentage) {
    VolumeDiscount volume;
    // One leading plus is accepted, and "10" percent is stored as 0.1.
    EXPECT_TRUE(pricing::addVolumeTier(volume, "+5", "10"));
    EXPECT_TRUE(pricing::addVolumeTier(volume, "0", "150"));  // no range test
    ASSERT_EQ(volume.tiers.size(), 2u);
    EXPECT_EQ(volume.tiers[0].minQuantity, 5);
    EXPECT_DOUBLE_EQ(volume.tiers[0].discountPercent, 0.1);
    // A quantity is digits with at most one sign: "5.0" is refused although it is whole, and
    // twenty nines do not fit into 64 bits.
    for (const char* quantity : {"5.0", " 5", "+", "", "+-5", "99999999999999999999"}) {
        EXPECT_FALSE(pricing::addVolumeTier(volume, quantity, "10")) << quantity;
    }
    for (const char* percent : {"", "nan", "1e999", "10%"}) {
        EXPECT_FALSE(pricing::addVolumeTier(volume, "5", percent)) << percent;
    }
    EXPECT_EQ(volume.tiers.size(), 2u);
}

}  // namespace pricing_input_test
}  // namespace mevo
