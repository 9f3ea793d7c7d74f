/*
 * Carries discounts between JSON and structs and words each one for display. One table pairs the
 * discount types with their wire texts and serves both directions: toString goes from type to
 * text, and the codec at the end goes from text to type.
 */
#include "models/DiscountConfig.h"

#include "models/PricingRecord.h"

namespace mevo {
namespace {

// A new type needs a row here, a larger array size and a case in label(). Changing a text changes
// both what is written and what is accepted.
constexpr std::array<std::pair<DiscountType, std::string_view>, 3> kDiscountTypes = {{
    {DiscountType::percentage, "percentage"},
    {DiscountType::fixedAmount, "fixedAmount"},
    {DiscountType::promoCode, "promoCode"},
}};

}  // namespace

std::string toString(DiscountType type) { return std::string(pricing::enumerationText(type, kDiscountTypes)); }

Discount Discount::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Filled by position, so the reads must keep the order of the struct. The two defaulted keys
    // fall back to an empty PLU list and to active.
    return {pricing::idOrNew(in),
            in.required<std::string>("name"),
            in.required<DiscountType>("type"),
            in.required<double>("value"),
            in.optional<std::string>("promoCode"),
            pricing::defaulted(in, "applicablePluCodes", std::vector<std::string>{}),
            in.optional<double>("minimumPurchase"),
            pricing::defaulted(in, "isActive", true)};
}

nlohmann::json Discount::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("name", name)
        .required("type", type)
        .required("value", value)
        .optional("promoCode", promoCode)
        .required("applicablePluCodes", applicablePluCodes)
        .optional("minimumPurchase", minimumPurchase)
        .required("isActive", isActive)
        .take();
}

std::string Discount::label() const {
    // The type decides what the number means: 0.15 is 15 percent for the first and last case, but
    // 15 cents for a fixed amount.
    switch (type) {
    case DiscountType::percentage: return pricing::percentFigure(value) + "% off";
    case DiscountType::fixedAmount: return pricing::moneyText(value) + " off";
    case DiscountType::promoCode:
        // A promo discount without a code still gets its label, with nothing after "code: ".
        return pricing::percentFigure(value) + "% off (code: " + promoCode.value_or("") + ")";
    }
    return {};
}

DiscountConfig DiscountConfig::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::vector<Discount>>("availableDiscounts")};
}

nlohmann::json DiscountConfig::toJson() const {
    return wire::ObjectWriter().required("availableDiscounts", availableDiscounts).take();
}

}  // namespace mevo

// The table is found without qualification because names after the function's qualified name are
// looked up through mevo as well.
mevo::DiscountType mevo::wire::Codec<mevo::DiscountType>::read(const nlohmann::json& json, const std::string& path) {
    return pricing::readEnumeration(json, path, kDiscountTypes);
}
