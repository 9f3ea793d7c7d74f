/*
 * Collects changes to settings in a Batch and hands them to the store in a single updateMany call.
 * The setters return the batch so they can be chained; they only fill a map from key to JSON value
 * or queue a function for the fleet settings, and the store stays untouched until
 * AppSettings::write. As a setter cannot return an error, a record that fails to encode leaves a
 * refusal in the batch, which write returns before it stores anything. writeOne wraps write and
 * logs a failure together with the keys concerned.
 */
#include <algorithm>

#include "models/WireRecord.h"
#include "platform/Log.h"
#include "state/AppSettings.h"
#include "state/KioskFolderRule.h"

namespace mevo {

namespace catalogue = settings_catalogue;

namespace {

// Used by both write and keysText, so that a logged failure names the key that was to be updated.
// Queued fleet changes have no entry of their own in values_; their result goes under this key.
constexpr const char* kFleetKey = "fleetSettings";

}  // namespace

// A second put for the same key overwrites the first, so the last setter called in a chain decides
// the value.
AppSettings::Batch& AppSettings::Batch::put(const char* key, nlohmann::json value) {
    values_[key] = std::move(value);
    return *this;
}

// The record goes in as one JSON string holding its text, not as a nested object, so whoever reads
// the key gets a string and has to parse it.
AppSettings::Batch& AppSettings::Batch::putJsonText(const char* key, const nlohmann::json& record) {
    std::string text;
    if (auto refused = jsonTextForm(key, record, text)) {
        // The first refusal is kept and later ones are dropped, so write reports the earliest
        // problem in the chain. The key gets no value from this call.
        if (!refusal_) refusal_ = std::move(refused);
        return *this;
    }
    return put(key, std::move(text));
}

// The template body is in this source file, so calls from other sources would have no definition
// to instantiate. The record type needs a toJson whose result converts to nlohmann::json.
template <typename Record>
AppSettings::Batch& AppSettings::Batch::putRecord(const char* key, const Record& record) {
    nlohmann::json encoded;
    try {
        encoded = record.toJson();
    } catch (const wire::EncodeError& error) {
        // Only EncodeError becomes a refusal; other exceptions pass through to the caller. With
        // key "k" and error text "bad rate" the refusal reads "k was not saved: bad rate".
        if (!refusal_) refusal_ = std::string(key) + " was not saved: " + error.what();
        return *this;
    }
    return putJsonText(key, encoded);
}

// Stores the toString text of the enum instead of its number, so enumerators can be reordered
// freely, but a changed text no longer matches values stored earlier.
AppSettings::Batch& AppSettings::Batch::setImageSearchScope(ImageSearchScope scope) {
    return put(catalogue::imageSearchScope.key, toString(scope));
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncMode(FolderSyncMode mode) {
    return put(catalogue::folderSyncMode.key, toString(mode));
}
AppSettings::Batch& AppSettings::Batch::setAutoSyncOnSave(bool on) {
    return put(catalogue::autoSyncOnSave.key, on);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncEnabled(bool enabled) {
    return put(catalogue::folderSyncEnabled.key, enabled);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncSourcePath(const std::string& path) {
    return put(catalogue::folderSyncSourcePath.key, path);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncDestPath(const std::string& path) {
    return put(catalogue::folderSyncDestPath.key, path);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncReconnectHost(const std::string& host) {
    return put(catalogue::folderSyncReconnectHost.key, host);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncBonjourServiceName(const std::string& name) {
    return put(catalogue::folderSyncBonjourServiceName.key, name);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncBonjourCachedHost(const std::string& host) {
    return put(catalogue::folderSyncBonjourCachedHost.key, host);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncIntervalSeconds(std::int64_t seconds) {
    return put(catalogue::folderSyncIntervalSeconds.key, seconds);
}
// Keeps the text exactly as given. Splitting, trimming and lower-casing are left to
// AppSettings::folderSyncExtensionSet when the list is read.
AppSettings::Batch& AppSettings::Batch::setFolderSyncExtensionsText(const std::string& text) {
    return put(catalogue::folderSyncExtensions.key, text);
}
AppSettings::Batch& AppSettings::Batch::setFolderSyncUsername(const std::string& name) {
    return put(catalogue::folderSyncUsername.key, name);
}
AppSettings::Batch& AppSettings::Batch::setRemotePrintEnabled(bool enabled) {
    return put(catalogue::remotePrintEnabled.key, enabled);
}
AppSettings::Batch& AppSettings::Batch::setRemotePrintPollInterval(std::int64_t seconds) {
    return put(catalogue::remotePrintPollInterval.key, seconds);
}
AppSettings::Batch& AppSettings::Batch::setRemotePrintBaseURL(const std::string& address) {
    return put(catalogue::remotePrintBaseURL.key, address);
}
AppSettings::Batch& AppSettings::Batch::setOnlineFulfillmentPath(const std::string& path) {
    return put(catalogue::onlineFulfillmentPath.key, path);
}
AppSettings::Batch& AppSettings::Batch::setReceiptPrinterEnabled(bool enabled) {
    return put(catalogue::receiptPrinterEnabled.key, enabled);
}
AppSettings::Batch& AppSettings::Batch::setReceiptPrinterName(const std::string& printer) {
    return put(catalogue::receiptPrinterName.key, printer);
}
AppSettings::Batch& AppSettings::Batch::setOrderSheetEnabled(bool enabled) {
    return put(catalogue::orderSheetEnabled.key, enabled);
}
AppSettings::Batch& AppSettings::Batch::setOrderSheetAutoPrint(bool enabled) {
    return put(catalogue::orderSheetAutoPrint.key, enabled);
}
AppSettings::Batch& AppSettings::Batch::setOrderSheetPackagePlu(const std::string& plu) {
    return put(catalogue::orderSheetPackagePlu.key, plu);
}
AppSettings::Batch& AppSettings::Batch::setOrderSheetOutput(const std::string& output) {
    return put(catalogue::orderSheetOutput.key, output);
}
AppSettings::Batch& AppSettings::Batch::setOrderSheetPrinterName(const std::string& printer) {
    return put(catalogue::orderSheetPrinterName.key, printer);
}
AppSettings::Batch& AppSettings::Batch::setOrderSheetPrintCustomerDetails(bool shown) {
    return put(catalogue::orderSheetPrintCustomerDetails.key, shown);
}
AppSettings::Batch& AppSettings::Batch::setOrderDetailsShowCustomerDetails(bool shown) {
    return put(catalogue::orderDetailsShowCustomerDetails.key, shown);
}
AppSettings::Batch& AppSettings::Batch::setOrderSheetHoldSeconds(std::int64_t seconds) {
    return put(catalogue::orderSheetHoldSeconds.key, seconds);
}
// Account and name travel in the same batch so that they reach the store in one update and stay a
// matching pair.
AppSettings::Batch& AppSettings::Batch::setRemotePrintSignedIn(const std::string& account, const std::string& name) {
    put(catalogue::remotePrintSignedInAccount.key, account);
    return put(catalogue::remotePrintSignedInName.key, name);
}
// Puts JSON null under both keys, which differs from storing an empty text. A key added to
// setRemotePrintSignedIn has to be cleared here as well.
AppSettings::Batch& AppSettings::Batch::forgetRemotePrintSignedIn() {
    put(catalogue::remotePrintSignedInAccount.key, nullptr);
    return put(catalogue::remotePrintSignedInName.key, nullptr);
}
// Like the two setters below, this may fail while encoding; the caller learns of it only from
// write, through the refusal.
AppSettings::Batch& AppSettings::Batch::setTaxConfig(const TaxConfig& config) {
    return putRecord(catalogue::taxConfig.key, config);
}
AppSettings::Batch& AppSettings::Batch::setDiscountConfig(const DiscountConfig& config) {
    return putRecord(catalogue::discountConfig.key, config);
}
AppSettings::Batch& AppSettings::Batch::setBundleConfig(const BundleConfig& config) {
    return putRecord(catalogue::bundleConfig.key, config);
}
// From here on the setters pass the whole catalogue entry to set, where its kind picks the
// overload, instead of passing its key to put.
AppSettings::Batch& AppSettings::Batch::setMonitorImageSync(bool on) { return set(catalogue::monitorImageSync, on); }
AppSettings::Batch& AppSettings::Batch::setMonitorRendex(bool on) { return set(catalogue::monitorRendex, on); }
AppSettings::Batch& AppSettings::Batch::setMonitorSpoolwick(bool on) { return set(catalogue::monitorSpoolwick, on); }
AppSettings::Batch& AppSettings::Batch::setImagesFolderPath(const std::string& path) {
    return set(catalogue::imagesFolderPath, path);
}
AppSettings::Batch& AppSettings::Batch::setZemaBasePath(const std::string& path) { return set(catalogue::zemaBasePath, path); }
// The path is not judged here. write checks it against the stored one and may refuse the entire
// batch because of it.
AppSettings::Batch& AppSettings::Batch::setKioskBasePath(const std::string& path) {
    return set(catalogue::kioskBasePath, path);
}
// These overloads differ in the kind of setting they accept, which fixes the C++ type of the
// value. The value itself is put in unchanged.
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::Text& setting, const std::string& value) {
    return put(setting.key, value);
}
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::FolderPath& setting, const std::string& value) {
    return put(setting.key, value);
}
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::NonEmptyText& setting, const std::string& value) {
    return put(setting.key, value);
}
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::Integer& setting, std::int64_t value) {
    return put(setting.key, value);
}
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::PositiveInteger& setting, std::int64_t value) {
    return put(setting.key, value);
}
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::Flag& setting, bool value) {
    return put(setting.key, value);
}
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::FlagOffWhenAbsent& setting, bool value) {
    return put(setting.key, value);
}
AppSettings::Batch& AppSettings::Batch::set(const setting_kind::TypedFlag& setting, bool value) {
    return put(setting.key, value);
}
// The function is only queued and runs no earlier than write, so anything it captures by reference
// must live until then.
AppSettings::Batch& AppSettings::Batch::updateFleetSettings(std::function<void(KioskSettings&)> change) {
    fleetChanges_.push_back(std::move(change));
    return *this;
}

// Sorting makes the text independent of the map's order and of where the fleet key was appended:
// keys "b" and "a" give "a, b". An empty batch gives an empty text.
std::string AppSettings::Batch::keysText() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    // The fleet key is added only if values_ lacks it, so it is not listed twice.
    if (!fleetChanges_.empty() && !values_.contains(kFleetKey)) keys.emplace_back(kFleetKey);
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const auto& key : keys) text += (text.empty() ? "" : ", ") + key;
    return text;
}

std::optional<std::string> AppSettings::write(const Batch& batch) {
    // Checked before the store is touched: one refused record holds back the other values of the
    // batch too.
    if (batch.refusal_) return batch.refusal_;
    // Only a changed folder is judged: a Save of other settings still goes through.
    if (const auto kiosk = batch.values_.find(catalogue::kioskBasePath.key);
        kiosk != batch.values_.end() && kiosk->second.is_string()) {
        // A folder that was never stored counts as changed. The comparison uses the path as given;
        // the mapped path serves only the check, and the unmapped one is what gets stored.
        const auto stored = store_->get(kiosk->first);
        if (!stored || *stored != kiosk->second) {
            if (auto refused = kioskFolderRefusal(paths_.mapPlatformPath(kiosk->second.get<std::string>()), paths_)) {
                return refused;
            }
        }
    }
    // Names the keys that the callback below sets. The two must stay in step when either is
    // changed.
    std::vector<std::string> keys;
    for (const auto& [key, value] : batch.values_) keys.push_back(key);
    if (!batch.fleetChanges_.empty()) keys.emplace_back(kFleetKey);
    return store_->updateMany(keys, [&](SettingsStore::Values& values) {
        // The plain values go in first, so fleet changes start from a fleet value put in this same
        // batch, if there is one.
        for (const auto& [key, value] : batch.values_) values[key] = value;
        if (batch.fleetChanges_.empty()) return;
        // Stays empty when the key is absent, which lets changedFleet tell a missing value from a
        // stored one. Reading inside the callback applies the changes to the values the store
        // passes in, not to an earlier copy.
        std::optional<nlohmann::json> stored;
        if (const auto it = values.find(kFleetKey); it != values.end()) stored = it->second;
        values[kFleetKey] = changedFleet(stored, batch.fleetChanges_);
    });
}

// Returns the same result as write, empty on success, so logging does not replace handling the
// failure.
std::optional<std::string> AppSettings::writeOne(const Batch& batch) {
    auto failure = write(batch);
    if (failure) logError("SETTINGS could not store " + batch.keysText(), *failure);
    return failure;
}

}  // namespace mevo
