#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/TaxConfig.h"

// How the pricing sheets read what staff type. Numbers follow doubleFromString (C locale,
// the whole text one number); on top of it a number the records cannot keep is unreadable
// too: one that is not finite (the settings refuse to store it, so a Save would fail), and a
// percentage whose hundredfold does not round into 64 bits (its label could not show it).
namespace mevo::pricing {

// A dollar amount: "12.5" -> 12.5.
std::optional<double> moneyFromText(std::string_view text);
// A percentage as its fraction: "8.25" -> 0.0825.
std::optional<double> fractionFromPercentText(std::string_view text);
// The same for a percentage already read (the rate field reads in the user's locale).
std::optional<double> fractionFromPercent(double percent);

// What the tax rate sheet makes: none while the name is empty (not trimmed) or the rate
// does not read.
std::optional<TaxRate> taxRateFromSheet(const std::string& name, std::string_view rateText);

// The texts of the discount sheet as typed.
struct DiscountSheetTexts {
    std::string name;
    DiscountType type = DiscountType::percentage;
    std::string valueText;
    std::string promoCode;
    std::string pluCodesText;
    std::string minPurchText;
};
// The discount's value: a fraction for percentage and promo code, dollars for a fixed amount.
std::optional<double> discountValueFromText(DiscountType type, std::string_view text);
// None while the name is empty or the value does not read. The promo code is kept whatever
// the kind when typed; an unreadable minimum purchase is dropped.
std::optional<Discount> discountFromSheet(const DiscountSheetTexts& texts);

// Appends an item (quantity 1) unless the PLU is empty or the price does not read; true
// when it did.
bool addBundleItem(ProductBundle& bundle, const std::string& pluCode, const std::string& name,
                   std::string_view priceText);
// Appends a tier unless the quantity is no whole number (integerFromString) or the
// percentage does not read; true when it did. No range test: staff decide.
bool addVolumeTier(VolumeDiscount& volume, std::string_view quantityText, std::string_view percentText);

}  // namespace mevo::pricing
