/*
 * Checks the stored form of tax, discount and bundle configurations and the labels made from them.
 * Decoding fills in optional members but throws wire::ReadError for a wrong type or an absent
 * required member, at whatever depth it sits. Encoding leaves out empty optionals, writes empty
 * lists, and refuses numbers that JSON cannot hold. Labels must cope with figures that a record
 * can hold but that cannot sensibly be shown, and must print a decimal point in any locale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/PricingRecord.h"
#include "models/TaxConfig.h"
#include "support/DecimalCommaLocale.h"

namespace mevo {
namespace {

using nlohmann::json;

bool isNewId(const std::string& id) {
    // Matches an upper-case version 4 UUID: the third group starts with 4 and the fourth with 8,
    // 9, A or B. The expression is static, so it is compiled once.
    static const std::regex kCanonical("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    return std::regex_match(id, kCanonical);
}

TEST(PricingRecordTest, DiscountWithOnlyRequiredKeysTakesTheDefaults) {
    // Name, type and value are all that a discount needs; the other members are filled in,
    // including a generated id.
    const auto discount = Discount::fromJson({{"name", "Summer"}, {"type", "percentage"}, {"value", 0.1}});
    EXPECT_TRUE(isNewId(discount.id)) << discount.id;
    EXPECT_EQ(discount.name, "Summer");
    EXPECT_EQ(discount.type, DiscountType::percentage);
    EXPECT_TRUE(discount.applicablePluCodes.empty());
    EXPECT_FALSE(discount.promoCode);
    EXPECT_FALSE(discount.minimumPurchase);
    EXPECT_TRUE(discount.isActive);

    // Encoding writes out the filled-in values, among them the generated id. Only then does the
    // discount keep its identity, since a document without an id gets a new one at each read.
    const auto encoded = discount.toJson();
    EXPECT_FALSE(encoded.contains("promoCode"));
    EXPECT_FALSE(encoded.contains("minimumPurchase"));
    EXPECT_EQ(encoded.at("id"), discount.id);
    EXPECT_EQ(encoded.at("isActive"), true);
    EXPECT_EQ(encoded.at("applicablePluCodes"), json::array());
    EXPECT_EQ(Discount::fromJson(encoded), discount);

    // Each read of an id-less document makes a fresh id.
    EXPECT_NE(Discount::fromJson({{"name", "Summer"}, {"type", "percentage"}, {"value", 0.1}}).id, discount.id);
}

TEST(PricingRecordTest, AbsentAndNullMembersTakeDefaults) {
    const auto item = BundleItem::fromJson({{"pluCode", "101"}, {"name", "Print"}, {"unitPrice", 3}});
    EXPECT_EQ(item.quantity, 1);
    EXPECT_EQ(item.unitPrice, 3.0);  // an integer is a valid Double
    EXPECT_TRUE(isNewId(item.id));

    // For a member with a default, null counts as absent. A required member gets no such leniency,
    // as the null name among the failing documents shows.
    const auto nulls = ProductBundle::fromJson(
        {{"id", nullptr}, {"name", "Duo"}, {"description", nullptr}, {"items", nullptr}, {"bundlePrice", 9.5}, {"isActive", nullptr}});
    EXPECT_TRUE(isNewId(nulls.id));
    EXPECT_EQ(nulls.description, "");
    EXPECT_TRUE(nulls.items.empty());
    EXPECT_TRUE(nulls.isActive);

    const auto volume = VolumeDiscount::fromJson({{"name", "Bulk"}});
    EXPECT_TRUE(volume.applicablePluCodes.empty());
    EXPECT_TRUE(volume.tiers.empty());
    EXPECT_TRUE(volume.isActive);

    const auto rate = TaxRate::fromJson({{"name", "State"}, {"rate", 0.08}, {"extra", "ignored"}});
    EXPECT_FALSE(rate.isDefault);

    const auto override = ProductTaxOverride::fromJson({{"pluCode", "7"}, {"behavior", "taxable"}, {"taxRateId", nullptr}});
    EXPECT_EQ(override.behavior, TaxBehavior::taxable);
    EXPECT_FALSE(override.taxRateId);
}

// Documents that must fail as a whole: {what, decode}.
TEST(PricingRecordTest, DocumentsThatDoNotDecode) {
    const json item = {{"pluCode", "101"}, {"name", "Print"}, {"unitPrice", 3.5}};
    const json tax = {{"taxEnabled", true}, {"taxRates", json::array()}, {"productOverrides", json::array()}};
    // The base document is taken by value, so each case alters its own copy and the shared item
    // and tax stay complete.
    auto with = [](json base, const std::string& key, json value) {
        base[key] = std::move(value);
        return base;
    };
    auto without = [](json base, const std::string& key) {
        base.erase(key);
        return base;
    };
    struct Case {
        const char* what;
        // Decoding is wrapped in a function so that it runs inside EXPECT_THROW and not while the
        // table is built.
        std::function<void()> decode;
    };
    // Each document differs from a readable one in a single respect. Nothing is converted: text is
    // no number, 1 is no boolean, and 2.5 is no quantity. Names of kinds must match exactly, case
    // included.
    const std::vector<Case> cases = {
        {"quantity 2.5", [&] { BundleItem::fromJson(with(item, "quantity", 2.5)); }},
        {"quantity as text", [&] { BundleItem::fromJson(with(item, "quantity", "2")); }},
        {"unitPrice as text", [&] { BundleItem::fromJson(with(item, "unitPrice", "3.5")); }},
        {"missing name", [&] { BundleItem::fromJson(without(item, "name")); }},
        {"null required name", [&] { BundleItem::fromJson(with(item, "name", nullptr)); }},
        {"id as number", [&] { BundleItem::fromJson(with(item, "id", 7)); }},
        {"isActive 1", [] { Discount::fromJson({{"name", "n"}, {"type", "percentage"}, {"value", 1}, {"isActive", 1}}); }},
        {"type in other case", [] { Discount::fromJson({{"name", "n"}, {"type", "Percentage"}, {"value", 1}}); }},
        {"type as number", [] { Discount::fromJson({{"name", "n"}, {"type", 0}, {"value", 1}}); }},
        {"promoCode as number", [] { Discount::fromJson({{"name", "n"}, {"type", "promoCode"}, {"value", 1}, {"promoCode", 5}}); }},
        {"minQuantity as text", [] { VolumeTier::fromJson({{"minQuantity", "3"}, {"discountPercent", 0.1}}); }},
        {"one bad tier fails the config",
         [] {
             // The quantity given as text sits two lists deep, in a tier of a volume discount. The
             // error must travel up and fail the whole configuration; skipping the tier would
             // silently change the prices.
             BundleConfig::fromJson({{"bundles", json::array()},
                                     {"volumeDiscounts", json::array({{{"name", "Bulk"},
                                                                        {"tiers", json::array({{{"minQuantity", "3"}, {"discountPercent", 0.1}}})}}})}});
         }},
        {"behaviour spelt exempt",
         [&] {
             // The accepted spelling is taxExempt. An unknown behaviour is an error and does not
             // fall back to taxable.
             TaxConfig::fromJson(with(tax, "productOverrides", json::array({{{"pluCode", "1"}, {"behavior", "exempt"}}})));
         }},
        {"missing taxEnabled", [&] { TaxConfig::fromJson(without(tax, "taxEnabled")); }},
        {"missing productOverrides", [&] { TaxConfig::fromJson(without(tax, "productOverrides")); }},
        {"missing availableDiscounts", [] { DiscountConfig::fromJson(json::object()); }},
        {"missing volumeDiscounts", [] { BundleConfig::fromJson({{"bundles", json::array()}}); }},
        {"config as array", [] { DiscountConfig::fromJson(json::array()); }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.decode(), wire::ReadError) << c.what;
}

TEST(PricingRecordTest, ConfigurationsRoundTrip) {
    TaxConfig tax;
    tax.taxEnabled = false;
    tax.taxRates = {{"R1", "State", 0.0825, true}};
    tax.defaultTaxRateId = "R1";
    tax.productOverrides = {{"O1", "101", TaxBehavior::taxIncluded, "R1"}, {"O2", "102", TaxBehavior::taxExempt, std::nullopt}};
    // Going through dump and parse tests the JSON text as well, including that 0.0825 returns as
    // the same double.
    EXPECT_EQ(TaxConfig::fromJson(json::parse(tax.toJson().dump())), tax);
    // O2 has no tax rate of its own, so the key taxRateId is absent and not null.
    EXPECT_EQ(tax.toJson()["productOverrides"][1], (json{{"id", "O2"}, {"pluCode", "102"}, {"behavior", "taxExempt"}}));

    BundleConfig bundles;
    bundles.bundles = {{"B1", "Duo", "two prints", {{"I1", "101", "Print", 2, 3.5}}, 6.0, false}};
    bundles.volumeDiscounts = {{"V1", "Bulk", {"101"}, {{"T1", 5, 0.075}}, true}};
    EXPECT_EQ(BundleConfig::fromJson(json::parse(bundles.toJson().dump())), bundles);

    DiscountConfig discounts;
    discounts.availableDiscounts = {{"D1", "Promo", DiscountType::promoCode, 0.2, "SUMMER", {"101"}, 20.0, false}};
    EXPECT_EQ(DiscountConfig::fromJson(json::parse(discounts.toJson().dump())), discounts);

    // Empty lists are written because productOverrides must be present on reading; the unset
    // default rate leaves no key.
    EXPECT_EQ(TaxConfig{}.toJson(), (json{{"taxEnabled", true}, {"taxRates", json::array()}, {"productOverrides", json::array()}}));
}

TEST(PricingRecordTest, EncodingANonFiniteNumberFails) {
    DiscountConfig discounts;
    discounts.availableDiscounts = {{"D1", "Bad", DiscountType::fixedAmount, std::nan(""), std::nullopt, {}, std::nullopt, true}};
    // nlohmann would dump a NaN as null and lose the value unnoticed, so toJson itself has to
    // throw.
    EXPECT_THROW(discounts.toJson(), wire::EncodeError);
    BundleConfig bundles;
    bundles.bundles = {{"B1", "Duo", "", {}, std::numeric_limits<double>::infinity(), true}};
    // The bundle price lies inside a list entry, and the failure still reaches the caller of the
    // outer toJson.
    EXPECT_THROW(bundles.toJson(), wire::EncodeError);
}

TEST(PricingRecordTest, Labels) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        DiscountType type;
        double value;
        std::optional<std::string> promoCode;
        std::string expected;
    };
    // Percentages are shown times 100 and rounded to a whole number, halves away from zero: 0.125
    // becomes 12.5 and then 13, and -0.125 becomes -13. A result that does not fit into 64 bits
    // turns into a question mark: 1e16 gives 1e18 and is shown, while 1e17 gives 1e19 and is not.
    // Money keeps two decimals and has no thousands separator.
    const std::vector<Case> cases = {
        {DiscountType::percentage, 0.15, std::nullopt, "15% off"},
        {DiscountType::percentage, 0.125, std::nullopt, "13% off"},
        {DiscountType::percentage, -0.125, std::nullopt, "-13% off"},
        {DiscountType::percentage, 0.004, std::nullopt, "0% off"},
        {DiscountType::percentage, 1e16, std::nullopt, "1000000000000000000% off"},
        {DiscountType::percentage, 1e17, std::nullopt, "?% off"},
        {DiscountType::percentage, -1e17, std::nullopt, "?% off"},
        {DiscountType::percentage, nan, std::nullopt, "?% off"},
        {DiscountType::percentage, 1e307, std::nullopt, "?% off"},  // finite, but its hundredfold is not
        {DiscountType::fixedAmount, 5, std::nullopt, "$5.00 off"},
        {DiscountType::fixedAmount, 0.5, std::nullopt, "$0.50 off"},
        {DiscountType::fixedAmount, 1234.5, std::nullopt, "$1234.50 off"},
        {DiscountType::fixedAmount, inf, std::nullopt, "$? off"},
        {DiscountType::promoCode, 0.2, std::nullopt, "20% off (code: )"},
        {DiscountType::promoCode, 0.2, "SUMMER", "20% off (code: SUMMER)"},
    };
    for (const auto& c : cases) {
        Discount discount;
        discount.type = c.type;
        discount.value = c.value;
        discount.promoCode = c.promoCode;
        EXPECT_EQ(discount.label(), c.expected) << toString(c.type) << " " << c.value;
    }

    // Tier percentages round like those of discounts: 0.075 is 7.5 percent and shows as 8.
    EXPECT_EQ((VolumeTier{"T", 5, 0.075}.label()), "5+ \u2192 8% off");
    EXPECT_EQ((VolumeTier{"T", 3, 0.1}.label()), "3+ \u2192 10% off");
}

TEST(PricingRecordTest, MoneyLabelKeepsThePointUnderADecimalCommaLocale) {
    const testing::DecimalCommaLocale german;
    // Without this check the test would pass for the wrong reason on a machine that lacks such a
    // locale.
    ASSERT_TRUE(german.active()) << german.why();
    Discount discount;
    discount.type = DiscountType::fixedAmount;
    discount.value = 5;
    EXPECT_EQ(discount.label(), "$5.00 off");
    discount.value = 12.25;
    EXPECT_EQ(discount.label(), "$12.25 off");
}

TEST(PricingRecordTest, FiguresRoundAsPrintfAndKeepThePointUnderADecimalCommaLocale) {
    const testing::DecimalCommaLocale german;
    ASSERT_TRUE(german.active()) << german.why();
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Rounding follows the exact binary value, and a true tie goes to the even digit: 2.675 is
    // stored slightly low and gives 2.67, while 4.25 is exact and gives 4.2. The percentage labels
    // differ here, since they round halves away from zero. The sign of -0.0 is kept, large values
    // appear without an exponent, and a value that is not finite becomes a question mark.
    const Case cases[] = {
        {12.5, 2, "12.50"},  {0, 2, "0.00"},      {-0.0, 2, "-0.00"},   {2.675, 2, "2.67"},
        {4.26, 1, "4.3"},    {4.25, 1, "4.2"},    {95.9, 0, "96"},      {1e20, 1, "100000000000000000000.0"},
        {std::nan(""), 1, "?"}, {std::numeric_limits<double>::infinity(), 2, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(pricing::fixedFigure(c.value, c.decimals), c.expected);
    }
    EXPECT_EQ(pricing::moneyText(12.5), "$12.50");
    // The question mark replaces the whole figure, so the minus sign of the infinity is not shown.
    EXPECT_EQ(pricing::moneyText(-std::numeric_limits<double>::infinity()), "$?");
}

TEST(PricingRecordTest, RegularTotalSumsQuantityTimesUnitPrice) {
    ProductBundle bundle;
    EXPECT_EQ(bundle.regularTotal(), 0.0);
    bundle.items = {{"A", "101", "Print", 2, 3.5}, {"B", "102", "Frame", 1, 10}};
    // 2 times 3.50 plus 1 times 10 makes 17; a bundle without items costs 0.
    EXPECT_EQ(bundle.regularTotal(), 17.0);
}

}  // namespace
}  // namespace mevo
