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

template <typename Record>
std::optional<std::string> storeRecord(AppSettings& settings, const setting_kind::JsonRecord<Record>& setting,
                                       const Record& record) {
    const std::string key(setting.key);
    nlohmann::json encoded;
    try {
        encoded = record.toJson();
    } catch (const wire::EncodeError& error) {
        logError("SETTINGS did not store " + key, error);
        return key + " was not saved: " + error.what();
    }
    return settings.setJsonText(key, encoded);
}

}  // namespace

TaxConfig AppSettings::taxConfig() const { return storedRecord(*this, settings_catalogue::taxConfig); }
std::optional<std::string> AppSettings::setTaxConfig(const TaxConfig& config) {
    return storeRecord(*this, settings_catalogue::taxConfig, config);
}

DiscountConfig AppSettings::discountConfig() const { return storedRecord(*this, settings_catalogue::discountConfig); }
std::optional<std::string> AppSettings::setDiscountConfig(const DiscountConfig& config) {
    return storeRecord(*this, settings_catalogue::discountConfig, config);
}

BundleConfig AppSettings::bundleConfig() const { return storedRecord(*this, settings_catalogue::bundleConfig); }
std::optional<std::string> AppSettings::setBundleConfig(const BundleConfig& config) {
    return storeRecord(*this, settings_catalogue::bundleConfig, config);
}

}  // namespace mevo
