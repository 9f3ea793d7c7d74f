/*
 * Reads and writes the tax, discount and bundle records of the settings, and merges such records
 * into the kiosk settings map for a push. Each getter decodes its record's JSON text afresh on
 * every call, while each setter hands a batch holding one change to writeOne and returns its error
 * text, if any. The push path stores nothing: it works on the records passed in.
 */
#include "state/AppSettings.h"

#include "platform/Log.h"

namespace mevo {
namespace {

// A record that is absent, not text, not JSON or not decodable reads as its default.
template <typename Record>
Record storedRecord(const AppSettings& settings, const setting_kind::JsonRecord<Record>& setting) {
    const auto document = settings.jsonText(setting.key);
    if (!document) return Record{};
    try {
        return wire::read<Record>(*document);
    } catch (const wire::ReadError&) {
        return Record{};
    }
}

}  // namespace

TaxConfig AppSettings::taxConfig() const { return storedRecord(*this, settings_catalogue::taxConfig); }
std::optional<std::string> AppSettings::setTaxConfig(const TaxConfig& config) {
    return writeOne(Batch().setTaxConfig(config));
}

DiscountConfig AppSettings::discountConfig() const { return storedRecord(*this, settings_catalogue::discountConfig); }
std::optional<std::string> AppSettings::setDiscountConfig(const DiscountConfig& config) {
    return writeOne(Batch().setDiscountConfig(config));
}

BundleConfig AppSettings::bundleConfig() const { return storedRecord(*this, settings_catalogue::bundleConfig); }
std::optional<std::string> AppSettings::setBundleConfig(const BundleConfig& config) {
    return writeOne(Batch().setBundleConfig(config));
}

// All or nothing for the three records: each is turned into text in a local first, and the ||
// chain stops at the first failure. If the discounts cannot be encoded, the tax text already made
// is dropped too and the fleet settings go out as they were.
KioskSettings AppSettings::pricingPushSettings(const TaxConfig& tax, const DiscountConfig& discounts,
                                               const BundleConfig& bundles) const {
    auto settings = fleetSettings();
    std::string taxText, discountText, bundleText;
    try {
        if (jsonTextForm("taxConfig", tax.toJson(), taxText) ||
            jsonTextForm("discountConfig", discounts.toJson(), discountText) ||
            jsonTextForm("bundleConfig", bundles.toJson(), bundleText)) {
            return settings;
        }
    } catch (const wire::EncodeError&) {
        return settings;
    }
    settings["taxConfig"] = std::move(taxText);
    settings["discountConfig"] = std::move(discountText);
    settings["bundleConfig"] = std::move(bundleText);
    return settings;
}

}  // namespace mevo
