#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/AppSettings.h"

namespace mevo {

// Several settings written in one atomic file write (AppSettings::write): a pane's Save, or
// one control's change (a batch of one). It holds named setters only, each writing its key
// in the same form as AppSettings' one-key setter of the same name. A setter whose value
// cannot be stored (a number that is not finite) marks the whole batch refused: write()
// then stores none of its keys and returns the reason.
//
// A new setter goes here and in AppSettings together; the one-key setter is then
// `writeOne(Batch().setX(value))`.
class AppSettings::Batch {
public:
    Batch& setImageSearchScope(ImageSearchScope scope);
    Batch& setFolderSyncMode(FolderSyncMode mode);
    Batch& setFolderSyncEnabled(bool enabled);
    Batch& setFolderSyncSourcePath(const std::string& path);
    Batch& setFolderSyncDestPath(const std::string& path);
    Batch& setFolderSyncReconnectHost(const std::string& host);
    Batch& setFolderSyncBonjourServiceName(const std::string& name);
    Batch& setFolderSyncBonjourCachedHost(const std::string& host);
    Batch& setFolderSyncIntervalSeconds(std::int64_t seconds);
    Batch& setFolderSyncExtensionsText(const std::string& text);
    Batch& setFolderSyncUsername(const std::string& name);
    Batch& setRemotePrintEnabled(bool enabled);
    Batch& setRemotePrintPollInterval(std::int64_t seconds);
    Batch& setRemotePrintBaseURL(const std::string& address);
    Batch& setOnlineFulfillmentPath(const std::string& path);
    Batch& setReceiptPrinterEnabled(bool enabled);
    Batch& setReceiptPrinterName(const std::string& printer);
    Batch& setOrderSheetEnabled(bool enabled);
    Batch& setOrderSheetAutoPrint(bool enabled);
    Batch& setOrderSheetPackagePlu(const std::string& plu);
    Batch& setOrderSheetOutput(const std::string& output);
    Batch& setOrderSheetPrinterName(const std::string& printer);
    Batch& setOrderSheetPrintCustomerDetails(bool shown);
    Batch& setOrderDetailsShowCustomerDetails(bool shown);
    Batch& setOrderSheetHoldSeconds(std::int64_t seconds);
    // Who the pickup service said the saved code signs in as; forgotten when the code changes.
    Batch& setRemotePrintSignedIn(const std::string& account, const std::string& name);
    Batch& forgetRemotePrintSignedIn();
    Batch& setTaxConfig(const TaxConfig& config);
    Batch& setDiscountConfig(const DiscountConfig& config);
    Batch& setBundleConfig(const BundleConfig& config);
    Batch& setDomainStaticOrder(const std::vector<std::string>& domains);
    Batch& setDomainCustomDomains(const std::vector<std::string>& domains);
    Batch& setDomainOrderMode(const std::string& mode);
    Batch& setDomainColumns(std::int64_t columns);
    Batch& setDomainRegion(const std::string& region);
    Batch& setKioskSettingsLocked(bool locked);
    Batch& setPhotoFinderShowEmail(bool on);
    Batch& setPhotoFinderShowPackages(bool on);
    Batch& setPhotoFinderShowViewed(bool on);
    Batch& setAutoSyncOnSave(bool on);
    // Written at once by the settings window's controls.
    Batch& setMonitorImageSync(bool on);
    Batch& setMonitorRendex(bool on);
    Batch& setMonitorSpoolwick(bool on);
    Batch& setImagesFolderPath(const std::string& path);
    Batch& setZemaBasePath(const std::string& path);
    Batch& setKioskBasePath(const std::string& path);
    // One plain setting of the catalogue (SettingsCatalogue.h), in the form its kind reads:
    // texts and folder paths as text, integers as numbers, flags as booleans. The entry is
    // the setter's name: `batch.set(settings_catalogue::serverPort, 8080)`.
    Batch& set(const setting_kind::Text& setting, const std::string& value);
    Batch& set(const setting_kind::FolderPath& setting, const std::string& value);
    Batch& set(const setting_kind::NonEmptyText& setting, const std::string& value);
    Batch& set(const setting_kind::Integer& setting, std::int64_t value);
    Batch& set(const setting_kind::PositiveInteger& setting, std::int64_t value);
    Batch& set(const setting_kind::Flag& setting, bool value);
    Batch& set(const setting_kind::FlagOffWhenAbsent& setting, bool value);
    Batch& set(const setting_kind::TypedFlag& setting, bool value);
    // Merged, not replaced: `change` edits the fleet dictionary as stored at the moment of
    // the write (salvaged as updateFleetSettings does), so entries another writer stored
    // after this batch was made survive. Changes run in the order given, inside the store's
    // write, and must not use the settings themselves.
    Batch& updateFleetSettings(std::function<void(KioskSettings&)> change);

    bool empty() const { return values_.empty() && fleetChanges_.empty(); }
    // The keys the batch writes, sorted ("taxConfig, fleetSettings"): for log lines, which
    // never carry values.
    std::string keysText() const;

private:
    friend class AppSettings;

    Batch& put(const char* key, nlohmann::json value);  // null removes the key
    Batch& putJsonText(const char* key, const nlohmann::json& record);
    template <typename Record>
    Batch& putRecord(const char* key, const Record& record);

    std::map<std::string, nlohmann::json> values_;
    std::vector<std::function<void(KioskSettings&)>> fleetChanges_;
    std::optional<std::string> refusal_;
};

}  // namespace mevo
