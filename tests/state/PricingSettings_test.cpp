/*
 * Checks how tax, discount and bundle settings pass between typed records and the JSON text held
 * in the settings file. Each test writes that file into a temporary home, opens AppSettings on it,
 * then compares what the getters, the setters and the push builder give with what was stored.
 * Input that cannot be used must read as a default, and a record that cannot be written must be
 * refused with the file left alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

class PricingSettingsTest : public ::testing::Test {
protected:
    // Replaces the whole file before opening it, so a second call in one test discards what the
    // first put on disk. The write reports an error through its return value, hence EXPECT_FALSE
    // for success.
    std::shared_ptr<AppSettings> settingsWith(const json& stored) {
        std::filesystem::create_directories(home.paths().configFolder());
        EXPECT_FALSE(writeFileAtomically(home.paths().settingsFile(), stored.dump(), 0600));
        return AppSettings::open(home.paths(), clock);
    }
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

TEST_F(PricingSettingsTest, StoredValuesThatDoNotDecodeReadAsTheDefault) {
    const json validTax = {{"taxEnabled", false},
                           {"taxRates", json::array()},
                           {"productOverrides", json::array({{{"id", "O"}, {"pluCode", "1"}, {"behavior", "taxable"}}})}};
    auto exempt = validTax;
    // A single unknown word inside one override is enough to make the complete record read as the
    // default.
    exempt["productOverrides"][0]["behavior"] = "exempt";
    struct Case {
        const char* what;
        // Empty means the key is left out of the file altogether, which is a different case from a
        // stored value of the wrong kind.
        std::optional<json> stored;
        bool expectDefault;
    };
    const std::vector<Case> cases = {
        {"absent", std::nullopt, true},
        {"a dictionary, not text", validTax, true},
        {"text that is not JSON", "{taxEnabled: false", true},
        {"behaviour spelt exempt", exempt.dump(), true},
        {"a number", 5, true},
        {"valid", validTax.dump(), false},
    };
    for (const auto& c : cases) {
        auto settings = settingsWith(c.stored ? json{{"taxConfig", *c.stored}} : json::object());
        const auto tax = settings->taxConfig();
        if (c.expectDefault) {
            EXPECT_EQ(tax, TaxConfig{}) << c.what;
        } else {
            EXPECT_FALSE(tax.taxEnabled) << c.what;
            // Asserted rather than expected, because the next check indexes the first override.
            ASSERT_EQ(tax.productOverrides.size(), 1u) << c.what;
            EXPECT_EQ(tax.productOverrides[0].behavior, TaxBehavior::taxable);
        }
    }
    // Text can be valid JSON and still not be a record: here the top level is an array.
    EXPECT_EQ(settingsWith({{"discountConfig", "[]"}})->discountConfig(), DiscountConfig{});
    EXPECT_EQ(settingsWith({{"bundleConfig", "{\"bundles\":[]}"}})->bundleConfig(), BundleConfig{});
}

TEST_F(PricingSettingsTest, SettersStoreCompactJsonTextThatReadsBack) {
    auto settings = settingsWith(json::object());
    DiscountConfig discounts;
    discounts.availableDiscounts = {{"D1", "Ten", DiscountType::percentage, 0.1, std::nullopt, {"101"}, std::nullopt, true}};
    EXPECT_FALSE(settings->setDiscountConfig(discounts));
    // Looks at the raw stored value, since the typed getter would hide whether it was kept as text
    // or as a nested object.
    const auto stored = settings->value("discountConfig").value();
    ASSERT_TRUE(stored.is_string());
    EXPECT_EQ(stored.get<std::string>().find('\n'), std::string::npos);
    EXPECT_EQ(json::parse(stored.get<std::string>()), discounts.toJson());

    BundleConfig bundles;
    bundles.volumeDiscounts = {{"V1", "Bulk", {}, {{"T1", 3, 0.1}}, true}};
    EXPECT_FALSE(settings->setBundleConfig(bundles));
    TaxConfig tax;
    tax.taxRates = {{"R1", "State", 0.08, true}};
    EXPECT_FALSE(settings->setTaxConfig(tax));

    // A second instance reads from disk, so equality here cannot come from the first one's memory.
    // It also shows that saving one record leaves the other two in place.
    auto reopened = AppSettings::open(home.paths(), clock);
    EXPECT_EQ(reopened->discountConfig(), discounts);
    EXPECT_EQ(reopened->bundleConfig(), bundles);
    EXPECT_EQ(reopened->taxConfig(), tax);
}

TEST_F(PricingSettingsTest, ANonFiniteNumberIsNotStoredAndTheSetterSaysSo) {
    auto settings = settingsWith(json::object());
    TaxConfig good;
    good.taxRates = {{"R1", "State", 0.08, true}};
    ASSERT_FALSE(settings->setTaxConfig(good));
    // Taken after the good save, so it is the baseline that all the refused writes below are
    // compared with.
    const auto before = readFile(home.paths().settingsFile()).value();

    TaxConfig bad = good;
    // JSON has no NaN or infinity, and the library's dump writes null for them, so an unchecked
    // save would lose the number without an error.
    bad.taxRates[0].rate = std::nan("");
    const auto taxError = settings->setTaxConfig(bad);
    ASSERT_TRUE(taxError);
    EXPECT_NE(taxError->find("taxConfig"), std::string::npos) << *taxError;

    DiscountConfig discounts;
    discounts.availableDiscounts = {{"D", "x", DiscountType::fixedAmount, 1, std::nullopt, {}, std::numeric_limits<double>::infinity(), true}};
    EXPECT_TRUE(settings->setDiscountConfig(discounts));
    BundleConfig bundles;
    // The infinity sits in an item within a bundle, so a check of top-level numbers alone would
    // miss it.
    bundles.bundles = {{"B", "x", "", {{"I", "1", "n", 1, -std::numeric_limits<double>::infinity()}}, 1, true}};
    EXPECT_TRUE(settings->setBundleConfig(bundles));
    // The generic writer refuses too, rather than storing null in place of the number.
    EXPECT_TRUE(settings->setJsonText("taxConfig", json{{"rate", std::nan("")}}));

    // Comparing the file's bytes catches any partial write, while the getter shows that the values
    // in memory were not changed ahead of the refused save.
    EXPECT_EQ(readFile(home.paths().settingsFile()).value(), before);
    EXPECT_EQ(settings->taxConfig(), good);
    EXPECT_FALSE(settings->value("discountConfig"));
}

TEST_F(PricingSettingsTest, APushCarriesTheStoredFleetWithTheThreeRecordsAndStoresNothing) {
    auto settings = settingsWith({{"fleetSettings", {{"kioskMode", "themed"}, {"taxConfig", "old"}}}});
    TaxConfig tax;
    tax.taxRates = {{"R1", "State", 0.0825, true}};
    tax.defaultTaxRateId = "R1";
    DiscountConfig discounts;
    BundleConfig bundles;
    bundles.bundles = {{"B1", "Pack", "", {}, 10, true}};
    const auto before = settings->value("fleetSettings");

    const auto pushed = settings->pricingPushSettings(tax, discounts, bundles);
    // Two stored keys plus three records, with taxConfig in both, make four entries: the new tax
    // text replaces "old".
    EXPECT_EQ(pushed.size(), 4u);
    EXPECT_EQ(pushed.at("kioskMode"), "themed");
    EXPECT_EQ(TaxConfig::fromJson(json::parse(pushed.at("taxConfig"))), tax);
    // An empty record is still sent, as its full text, rather than left out.
    EXPECT_EQ(pushed.at("discountConfig"), R"({"availableDiscounts":[]})");
    EXPECT_EQ(BundleConfig::fromJson(json::parse(pushed.at("bundleConfig"))), bundles);
    EXPECT_EQ(settings->value("fleetSettings"), before);

    // A fleet value that is not text makes the stored fleet read as empty.
    auto numbered = settingsWith({{"fleetSettings", {{"kioskMode", "themed"}, {"idleTimeoutSeconds", 30}}}});
    // The one number spoils the complete fleet, so kioskMode goes too and just the three records
    // remain.
    const auto onlyPricing = numbered->pricingPushSettings(tax, discounts, bundles);
    EXPECT_EQ(onlyPricing.size(), 3u);
    EXPECT_TRUE(onlyPricing.contains("taxConfig"));

    // A record that cannot be stored leaves the fleet as stored.
    tax.taxRates[0].rate = std::numeric_limits<double>::infinity();
    // One bad rate holds back all three records, not just the tax one. The first settings object
    // still answers with its own fleet, although the file has since been rewritten for the second.
    EXPECT_EQ(settings->pricingPushSettings(tax, discounts, bundles),
              (KioskSettings{{"kioskMode", "themed"}, {"taxConfig", "old"}}));
}

}  // namespace
}  // namespace mevo
