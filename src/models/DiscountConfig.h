#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/WireRecord.h"

namespace mevo {

enum class DiscountType { percentage, fixedAmount, promoCode };

std::string toString(DiscountType type);

struct Discount {
    std::string id;
    std::string name;
    DiscountType type = DiscountType::percentage;
    double value = 0;  // a fraction for percentage and promoCode, a money amount for fixedAmount
    std::optional<std::string> promoCode;
    std::vector<std::string> applicablePluCodes;
    std::optional<double> minimumPurchase;
    bool isActive = true;

    static Discount fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const Discount&) const = default;

    // "15% off", "$5.00 off", "20% off (code: SUMMER)".
    std::string label() const;
};

// A default-constructed value is the configuration read when none is stored.
struct DiscountConfig {
    std::vector<Discount> availableDiscounts;

    static DiscountConfig fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DiscountConfig&) const = default;
};

}  // namespace mevo

template <>
struct mevo::wire::Codec<mevo::DiscountType> {
    static mevo::DiscountType read(const nlohmann::json& json, const std::string& path);
    static nlohmann::json write(mevo::DiscountType value, const std::string&) { return mevo::toString(value); }
};
