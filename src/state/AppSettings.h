#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/DomainConfig.h"
#include "models/FolderSyncMode.h"
#include "models/ImageSearchScope.h"
#include "models/TaxConfig.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"

namespace mevo {

// Kiosk-facing settings: setting name to text ("true"/"false" for flags, decimal numbers,
// JSON text for records).
using KioskSettings = std::map<std::string, std::string>;

// A preferences backup: the file's bytes and the name offered for it.
struct PreferencesExport {
    std::string bytes;
    std::string suggestedFileName;
};

// A preferences export that could not be made; the text is for the user.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed accessors over the settings store. Defaults are applied at every read; nothing is
// cached beyond the store's own memory. No accessor fails: wrong kinds fall back to the
// default. Writes report failure (an error text) so no caller mistakes a failed save for
// success.
class AppSettings {
public:
    // Several keys in one atomic write (state/SettingsBatch.h).
    class Batch;
    // Without `secrets`, the owner-only secrets file beside the settings file is used (the
    // program passes the store it chose for this process).
    AppSettings(std::shared_ptr<SettingsStore> store, AppPaths paths,
                std::shared_ptr<const Clock> clock = systemClock(), std::shared_ptr<SecretStore> secrets = nullptr);

    // Opens the settings file of `paths`, setting an unreadable one aside (logged).
    // `writer`, when given, writes the file in place of the atomic write (tests make it fail).
    static std::shared_ptr<AppSettings> open(const AppPaths& paths, std::shared_ptr<const Clock> clock = systemClock(),
                                             std::shared_ptr<SecretStore> secrets = nullptr,
                                             SettingsStore::FileWriter writer = {});

    SettingsStore& store() const { return *store_; }
    // Changes with every write to the settings (see SettingsStore::revision).
    std::uint64_t revision() const { return store_->revision(); }
    SecretStore& secrets() const { return *secrets_; }
    const AppPaths& paths() const { return paths_; }
    const Clock& clock() const { return *clock_; }

    // Generic reads by rule, for the many keys read where they are needed.
    std::optional<nlohmann::json> value(const std::string& key) const { return store_->get(key); }
    std::string text(const std::string& key, const std::string& fallback) const;
    std::int64_t integerPresence(const std::string& key, std::int64_t fallback) const;
    bool booleanPresence(const std::string& key) const;
    bool booleanTyped(const std::string& key) const;
    std::int64_t integerTyped(const std::string& key, std::int64_t fallback) const;
    std::vector<std::string> commaList(const std::string& key) const;
    std::optional<nlohmann::json> jsonText(const std::string& key) const;

    // Commits `batch` in one file write; the revision moves by one. Returns the error text
    // (the batch refused, or the file not written) and then stores none of its keys. Logs
    // nothing: the caller names what was being saved.
    std::optional<std::string> write(const Batch& batch);

    std::optional<std::string> set(const std::string& key, nlohmann::json value) { return store_->set(key, std::move(value)); }
    std::optional<std::string> remove(const std::string& key) { return store_->remove(key); }
    // Stores a record as compact JSON text (the JSON-text writing rule).
    std::optional<std::string> setJsonText(const std::string& key, const nlohmann::json& record);

    // Named accessors.
    std::string imagesFolderPath() const;
    std::int64_t previewMaxWidth() const;
    ImageSearchScope imageSearchScope() const;
    std::optional<std::string> setImageSearchScope(ImageSearchScope scope);
    bool autoStartOnLaunch() const;
    bool keepAlive() const;
    bool kioskLockdownEnabled() const;  // false when absent
    std::string preferredScreenName() const;
    bool hideWindowAfterStart() const;  // false when absent
    std::string kioskLockdownReleaseKey() const;
    std::string kioskLockdownPinPrefix() const;
    bool featureThemedMode() const;
    bool featureBackgrounds() const;
    bool registrationRequireConfirm() const;
    bool sendEmail() const;
    bool sendSMS() const;  // false when absent
    std::optional<std::string> setSendEmail(bool on);
    std::optional<std::string> setSendSMS(bool on);
    std::string tillKeyPrefix() const;
    bool orderSheetPrintCustomerDetails() const;
    bool orderDetailsShowCustomerDetails() const;
    std::int64_t orderSheetHoldSeconds() const;
    bool orderSheetEnabled() const;
    bool orderSheetAutoPrint() const;
    std::string orderSheetPackagePlu() const;
    std::string orderSheetOutput() const;
    std::string orderSheetPrinterName() const;
    OperatingMode operatingMode() const;
    std::optional<std::string> setOperatingMode(OperatingMode mode);
    std::string defaultSection() const;  // "" when absent
    std::string remotePrintBaseURL() const;
    // Where contacts are uploaded, where secured gallery calls go, and the photo-finding
    // service: none until set to a usable address (settings_rules::serviceAddress).
    std::optional<std::string> galleryUploadBaseURL() const;
    std::optional<std::string> gallerySecureBaseURL() const;
    std::optional<std::string> photoFindingBaseURL() const;
    std::string heartbeatEndpointURL() const;  // empty: derived from photoFindingBaseURL
    std::string internetProbeURL() const;      // empty reads as the default
    std::string tillwaveDeviceUUID();  // created and stored on first read
    bool featurePayments() const;  // false when absent
    bool paymentsSimulated() const;  // false when absent
    std::string paymentProvider() const;
    std::string tillwaveURL() const;
    std::string tillwaveTmr() const;
    std::string tillwaveComp() const;
    std::string tillwaveLocId() const;
    std::string tillwaveDepartment() const;
    std::string tillwaveDiscountItemID() const;
    std::vector<std::string> addonPlus() const;
    std::string addonPlusText() const;  // the list's text as stored, "" when absent
    std::vector<std::string> digitalPlu() const;
    std::string digitalPluText() const;  // the list's text as stored, "" when absent
    // The lists' texts stored as typed, untrimmed; an error text when not stored (not logged).
    std::optional<std::string> setAddonPlusText(const std::string& text);
    std::optional<std::string> setDigitalPluText(const std::string& text);

    // Folder paths as stored (platform paths are mapped by the reader).
    std::string zemaBasePath() const;
    std::string kioskBasePath() const;
    // Server, images and what the kiosks are told.
    std::int64_t serverPort() const;  // below 1 reads as 8484
    std::string bonjourServiceName() const;
    std::int64_t thumbnailMaxWidth() const;  // below 1 reads as 1920
    std::string imageDateFolderFormat() const;  // empty reads as the default
    bool favoriteModeEnabled() const;  // false when absent
    std::string locationName() const;
    std::string photographer() const;
    std::string locationId() const;
    std::string eventCode() const;
    std::string storeNumber() const;
    std::string zemaVersion() const;
    std::string activeTheme() const;
    // The empty text when no theme is active.
    std::optional<std::string> setActiveTheme(const std::string& name);
    bool themeBuilderAdvancedDisclaimerSeen() const;  // false when absent
    std::optional<std::string> setThemeBuilderAdvancedDisclaimerSeen(bool seen);
    // The stored array when every entry is a text, else none.
    std::optional<std::vector<std::string>> advancedBuilderScreenOrder() const;
    std::optional<std::string> setAdvancedBuilderScreenOrder(const std::vector<std::string>& screenKeys);
    bool featureRegistrationLookup() const;  // false when absent
    std::string registrationMevoURL() const;
    std::optional<std::string> setRegistrationMevoURL(const std::string& url);
    // On, and an address stored (blanks count: the bridge then finds no server).
    bool registrationLookupEnabled() const;
    std::string registrationOverrideCode() const;
    std::string registrationSupportCodePrefix() const;
    bool autoSelectPrepurchased() const;  // false when absent
    bool remotePrintEnabled() const;  // false when absent
    std::int64_t remotePrintPollInterval() const;   // 0 when absent
    std::string remotePrintSignedInAccount() const;  // "" when absent
    std::string remotePrintSignedInName() const;     // "" when absent
    std::int64_t maxRemoteImageSizeBytes() const;  // 0 when absent
    std::int64_t themeStoreFreeSpaceFloorBytes() const;  // 0 when absent
    std::int64_t themeFolderMaxBytes() const;            // 0 when absent
    std::int64_t logDayFileMaxBytes() const;             // 0 when absent
    std::string onlineFulfillmentPath() const;     // as stored; "" when absent
    bool receiptPrinterEnabled() const;            // false when absent
    std::string receiptPrinterName() const;        // "" when absent: the default printer
    // The printing pane's one-key setters (AppSettingsPrinting.cpp; each logs its own failure).
    std::optional<std::string> setRemotePrintEnabled(bool enabled);
    std::optional<std::string> setRemotePrintPollInterval(std::int64_t seconds);
    std::optional<std::string> setRemotePrintBaseURL(const std::string& address);
    std::optional<std::string> setOnlineFulfillmentPath(const std::string& path);
    std::optional<std::string> setReceiptPrinterEnabled(bool enabled);
    std::optional<std::string> setReceiptPrinterName(const std::string& printer);
    std::optional<std::string> setOrderSheetEnabled(bool enabled);
    std::optional<std::string> setOrderSheetAutoPrint(bool enabled);
    std::optional<std::string> setOrderSheetPackagePlu(const std::string& plu);
    std::optional<std::string> setOrderSheetOutput(const std::string& output);
    std::optional<std::string> setOrderSheetPrinterName(const std::string& printer);
    std::optional<std::string> setOrderSheetPrintCustomerDetails(bool shown);
    std::optional<std::string> setOrderDetailsShowCustomerDetails(bool shown);
    std::optional<std::string> setOrderSheetHoldSeconds(std::int64_t seconds);
    // The sidebar footer (all off when absent); the mode password's digest, "" when none.
    bool monitorImageSync() const;
    bool monitorRendex() const;
    bool monitorSpoolwick() const;
    std::string operatingModePasswordHash() const;
    std::string settingsPasswordHash() const;  // "" when none
    std::string featuresPasswordHash() const;  // "" when none
    // The photo finder's details beside each code (AppSettingsPhotoFinder.cpp); all off
    // when absent.
    bool photoFinderShowEmail() const;
    bool photoFinderShowPackages() const;
    bool photoFinderShowViewed() const;
    std::optional<std::string> setPhotoFinderShowEmail(bool on);
    std::optional<std::string> setPhotoFinderShowPackages(bool on);
    std::optional<std::string> setPhotoFinderShowViewed(bool on);

    // Folder sync (AppSettingsFolderSync.cpp). The password is the secret
    // kFolderSyncPasswordAccount.
    bool folderSyncEnabled() const;  // false when absent
    std::string folderSyncSourcePath() const;
    std::string folderSyncDestPath() const;
    FolderSyncMode folderSyncMode() const;  // absent or unknown reads as update
    std::optional<std::string> setFolderSyncMode(FolderSyncMode mode);
    std::string folderSyncExtensionsText() const;
    // The extensions text cut at ",", each piece trimmed of white space and then of dots,
    // lower-cased, empty ones dropped. Empty: every file takes part.
    std::set<std::string> folderSyncExtensionSet() const;
    std::int64_t folderSyncIntervalSeconds() const;  // absent reads as 0
    std::string folderSyncReconnectHost() const;
    std::string folderSyncBonjourServiceName() const;
    std::string folderSyncBonjourCachedHost() const;
    std::optional<std::string> setFolderSyncBonjourCachedHost(const std::string& host);
    std::string folderSyncUsername() const;
    // The folder sync pane's one-key setters (each logs its own failure).
    std::optional<std::string> setFolderSyncEnabled(bool enabled);
    std::optional<std::string> setFolderSyncSourcePath(const std::string& path);
    std::optional<std::string> setFolderSyncDestPath(const std::string& path);
    std::optional<std::string> setFolderSyncReconnectHost(const std::string& host);
    std::optional<std::string> setFolderSyncBonjourServiceName(const std::string& name);
    std::optional<std::string> setFolderSyncIntervalSeconds(std::int64_t seconds);
    std::optional<std::string> setFolderSyncExtensionsText(const std::string& text);
    std::optional<std::string> setFolderSyncUsername(const std::string& name);

    // Kiosk id to last-seen time (seconds since 1 January 2001 UTC): the stored marks and
    // those not yet written.
    std::map<std::string, double> seenKiosks() const;
    // Records the kiosk as seen now, in memory only: every poll marks, so the file is written
    // by flushSeenKiosks() on a timer instead.
    void markKioskSeen(const std::string& kioskId);
    // Writes the marks not yet written in one atomic update, dropping entries three days old
    // or older and, past kMaxSeenKiosks, those seen longest ago. No new mark: no write. A
    // failed write keeps the marks for the next flush; its text is logged and returned.
    std::optional<std::string> flushSeenKiosks();

    // Secrets kept in the secret store rather than the settings file. Every one returns
    // false when something could not be stored (an ERROR line is written); nothing is lost
    // then: a value is removed from the settings only once the secret store holds it.

    // The settings text when it is not empty (untrimmed), else the stored secret, else "".
    std::string secureString(const std::string& settingsKey, const std::string& account) const;
    // A valid station code goes to the secret store in stored form and leaves the
    // settings; anything else (a code being typed, empty) stays in the settings and the
    // secret is deleted.
    bool setRemotePrintCode(const std::string& value, const std::string& settingsKey, const std::string& account);
    // Moves a valid code found in the settings to the secret store; an invalid one stays.
    bool migrateRemotePrintCode(const std::string& settingsKey, const std::string& account);
    // Moves a token from the settings into the secret store under the same name, replacing
    // a different stored value ("SECRETS <account> replaced from settings.json"). The key
    // leaves the settings once stored (an empty one at once); a refused one stays there.
    bool migrateToKeychain(const std::string& key);
    // Till keys live under "tillEntitlementsKey." + the till id in lower case; an empty key
    // deletes the item, an empty till id does nothing.
    bool setTillEntitlementKey(const std::string& key, const std::string& tillId);
    // At launch, before the server: serverAuthToken, vendrelToken, the gallery key password,
    // then the station code.
    void migrateSecretsAtLaunch();
    // Puts a value found in the settings into the secret store (see migrateToKeychain).
    bool storeSecretFromSettings(const std::string& account, const std::string& value);

    static constexpr const char* kRemotePrintLocationCodeKey = "remotePrintLocationCode";

    // Pricing records, stored as JSON text. A setter refuses a record holding a number that
    // is not finite and returns why; nothing is stored then.
    TaxConfig taxConfig() const;
    std::optional<std::string> setTaxConfig(const TaxConfig& config);
    DiscountConfig discountConfig() const;
    std::optional<std::string> setDiscountConfig(const DiscountConfig& config);
    BundleConfig bundleConfig() const;
    std::optional<std::string> setBundleConfig(const BundleConfig& config);
    // What a pricing push sends: the stored fleet settings with the three records added
    // under "taxConfig", "discountConfig" and "bundleConfig" as the texts the setters store;
    // the fleet settings alone when any record cannot be stored. Nothing is written.
    KioskSettings pricingPushSettings(const TaxConfig& tax, const DiscountConfig& discounts,
                                      const BundleConfig& bundles) const;

    // Fleet settings and per-kiosk overrides. Readers: the fleet dictionary is all text or
    // reads as empty; per-kiosk entries are taken one by one, malformed ones skipped.
    KioskSettings fleetSettings() const;
    std::map<std::string, KioskSettings> perKioskSettings() const;
    // The fleet values overlaid by the kiosk's own (kiosk ids compare exactly).
    KioskSettings effectiveKioskSettings(const std::string& kioskId) const;
    bool kioskSettingsLocked() const;
    std::optional<std::string> setKioskSettingsLocked(bool locked);
    bool autoSyncOnSave() const;  // false when absent
    std::optional<std::string> setAutoSyncOnSave(bool on);
    // The one write path of the panes: `change` edits the stored dictionary in one atomic
    // update. Stored numbers and flags are kept as text; values of other kinds are dropped
    // (logged) rather than losing the whole dictionary. A per-kiosk change touches only
    // that kiosk's entry; an entry left empty is removed. `change` runs inside the store's
    // update and must not use the settings itself.
    std::optional<std::string> updateFleetSettings(const std::function<void(KioskSettings&)>& change);
    std::optional<std::string> updatePerKioskSettings(const std::string& kioskId,
                                                      const std::function<void(KioskSettings&)>& change);

    // Mail-domain quick keys of the kiosks' e-mail keyboard.
    std::string domainOrderMode() const;  // "dynamic" when absent; as stored otherwise
    std::int64_t domainColumns() const;   // 1 only when 1 is stored, else 2
    std::string domainRegion() const;     // "us" when absent; as stored otherwise
    std::optional<std::string> setDomainOrderMode(const std::string& mode);
    std::optional<std::string> setDomainColumns(std::int64_t columns);
    std::optional<std::string> setDomainRegion(const std::string& region);
    std::vector<std::string> domainStaticOrder() const;
    std::optional<std::string> setDomainStaticOrder(const std::vector<std::string>& domains);
    std::vector<std::string> domainCustomDomains() const;
    std::optional<std::string> setDomainCustomDomains(const std::vector<std::string>& domains);
    std::map<std::string, std::int64_t> domainHitCounts() const;
    std::optional<std::string> setDomainHitCounts(const std::map<std::string, std::int64_t>& counts);
    // Counts one use of an entry of the current region's list; anything else is ignored.
    void recordDomainUse(const std::string& domain);
    // The region's list, most used first; ties keep the list's order.
    std::vector<std::string> dynamicDomainOrder() const;
    // What the status reply carries.
    DomainConfig domainConfig() const;

    // Preferences backup: the listed settings as a pretty JSON file, and their restore.
    // An import stores every listed, non-null member in one write, or nothing.
    PreferencesExport exportPreferences() const;  // throws PreferencesError
    std::optional<std::string> importPreferences(const std::filesystem::path& file);
    // Writes an export where the user chose, owner-only (it holds password hashes).
    static std::optional<std::string> writePreferencesFile(const std::filesystem::path& file, std::string_view bytes);
    // Where the save dialog starts; created when missing (a disk write: off the UI thread).
    std::filesystem::path preferencesFolder() const;
    // The same folder's path, without touching the disk.
    std::filesystem::path preferencesFolderPath() const;

    static constexpr const char* kDefaultRemotePrintBaseURL = settings_catalogue::remotePrintBaseURL.fallback;
    static constexpr double kSeenKioskRetentionSeconds = 259200.0;
    static constexpr std::size_t kMaxSeenKiosks = 1000;
    static constexpr std::chrono::seconds kSeenKioskFlushInterval{30};

private:
    // A one-key setter: write() with its failure logged.
    std::optional<std::string> writeOne(const Batch& batch);
    // The JSON-text form of a record: compact text, or why it cannot be stored.
    static std::optional<std::string> jsonTextForm(const std::string& key, const nlohmann::json& record, std::string& text);
    // The stored fleet dictionary, salvaged, with `changes` applied (FleetSettings.cpp).
    static nlohmann::json changedFleet(const std::optional<nlohmann::json>& stored,
                                       const std::vector<std::function<void(KioskSettings&)>>& changes);

    // One reader per kind of the settings catalogue.
    std::string read(const setting_kind::Text& setting) const;
    std::string read(const setting_kind::NonEmptyText& setting) const;
    std::string read(const setting_kind::FolderPath& setting) const;
    std::int64_t read(const setting_kind::Integer& setting) const;
    std::int64_t read(const setting_kind::PositiveInteger& setting) const;
    std::int64_t read(const setting_kind::TypedInteger& setting) const;
    bool read(const setting_kind::Flag& setting) const;
    bool read(const setting_kind::FlagOffWhenAbsent& setting) const;
    bool read(const setting_kind::TypedFlag& setting) const;
    std::vector<std::string> read(const setting_kind::CommaList& setting) const;
    std::optional<std::string> read(const setting_kind::ServiceAddress& setting) const;
    template <typename Enum, std::size_t Count>
    Enum read(const setting_kind::Choice<Enum, Count>& setting) const {
        const auto raw = store_->get(setting.key);
        if (raw && raw->is_string()) {
            for (const Enum choice : setting.cases) {
                if (toString(choice) == raw->template get_ref<const std::string&>()) return choice;
            }
        }
        return setting.fallback;
    }

    std::shared_ptr<SettingsStore> store_;
    AppPaths paths_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<SecretStore> secrets_;

    struct PendingSeenKiosks {
        std::mutex mutex;
        std::map<std::string, double> marks;
    };
    std::shared_ptr<PendingSeenKiosks> pendingSeen_ = std::make_shared<PendingSeenKiosks>();
};

}  // namespace mevo

#include "state/SettingsBatch.h"
