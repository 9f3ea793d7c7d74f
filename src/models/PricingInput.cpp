/*
 * Turns the texts typed into the pricing sheets into numbers and records. The record functions
 * first read their numbers through the money and percentage readers, and build or append only once
 * the required ones are there, so a refused entry leaves the bundle or volume discount as it was.
 * Both percentage readers end in fractionFromPercent, so they share one range rule.
 */
#include "models/PricingInput.h"

#include <cmath>

#include "models/PluCodeList.h"
#include "models/PricingRecord.h"
#include "platform/Crypto.h"
#include "platform/NumberText.h"

namespace mevo::pricing {

std::optional<double> moneyFromText(std::string_view text) {
    const auto number = doubleFromString(text);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<double> fractionFromPercent(double percent) {
    const double fraction = percent / 100.0;
    // percentFits multiplies by 100 again, so it tests the figure a label would round: 8.25 is
    // kept as 0.0825 and shown as 8.
    if (!std::isfinite(percent) || !percentFits(fraction)) return std::nullopt;
    return fraction;
}

std::optional<double> fractionFromPercentText(std::string_view text) {
    const auto number = doubleFromString(text);
    return number ? fractionFromPercent(*number) : std::nullopt;
}

std::optional<TaxRate> taxRateFromSheet(const std::string& name, std::string_view rateText) {
    const auto rate = fractionFromPercentText(rateText);
    if (!rate || name.empty()) return std::nullopt;
    return TaxRate{randomUuid(), name, *rate, false};
}

std::optional<double> discountValueFromText(DiscountType type, std::string_view text) {
    // "10" gives 10.0 for a fixed amount but 0.1 for the other kinds.
    return type == DiscountType::fixedAmount ? moneyFromText(text) : fractionFromPercentText(text);
}

std::optional<Discount> discountFromSheet(const DiscountSheetTexts& texts) {
    const auto value = discountValueFromText(texts.type, texts.valueText);
    if (!value || texts.name.empty()) return std::nullopt;
    // An empty promo code becomes none, not an empty string.
    return Discount{randomUuid(),
                    texts.name,
                    texts.type,
                    *value,
                    texts.promoCode.empty() ? std::nullopt : std::optional(texts.promoCode),
                    pluCodesFromText(texts.pluCodesText),
                    moneyFromText(texts.minPurchText),
                    true};
}

bool addBundleItem(ProductBundle& bundle, const std::string& pluCode, const std::string& name,
                   std::string_view priceText) {
    const auto price = moneyFromText(priceText);
    if (pluCode.empty() || !price) return false;
    bundle.items.push_back({randomUuid(), pluCode, name, 1, *price});
    return true;
}

bool addVolumeTier(VolumeDiscount& volume, std::string_view quantityText, std::string_view percentText) {
    const auto quantity = integerFromString(quantityText);
    const auto fraction = fractionFromPercentText(percentText);
    if (!quantity || !fraction) return false;
    // Tiers stay in the order typed; tiersInDisplayOrder sorts a copy for showing.
    volume.tiers.push_back({randomUuid(), *quantity, *fraction});
    return true;
}

}  // namespace mevo::pricing
