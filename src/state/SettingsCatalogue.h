#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/FolderSyncMode.h"
#include "models/ImageSearchScope.h"
#include "models/OperatingMode.h"
#include "models/TaxConfig.h"
#include "platform/AppPaths.h"
#include "platform/Version.h"

namespace mevo {

// How a stored value becomes a typed setting; the rules themselves are in SettingsRules.h.
namespace setting_kind {

// Text rule.
struct Text {
    const char* key;
    const char* fallback;
};
// Text rule; a stored empty text reads as the default too.
struct NonEmptyText {
    const char* key;
    const char* fallback;
};
// Text rule for a folder path; the default folder depends on the program's home.
struct FolderPath {
    const char* key;
    std::filesystem::path (AppPaths::*fallback)() const;
};
// Integer, presence test.
struct Integer {
    const char* key;
    std::int64_t fallback;
};
// Integer, presence test; a value below 1 reads as the default too.
struct PositiveInteger {
    const char* key;
    std::int64_t fallback;
};
// Integer, typed test.
struct TypedInteger {
    const char* key;
    std::int64_t fallback;
};
// Boolean, presence test: absent reads as true.
struct Flag {
    const char* key;
};
// Boolean, presence test, except that absent reads as false.
struct FlagOffWhenAbsent {
    const char* key;
};
// Boolean, typed test: only a stored boolean counts; anything else reads as true.
struct TypedFlag {
    const char* key;
};
// Enumeration: the stored text compared exactly with each case's raw value (its toString).
template <typename Enum, std::size_t Count>
struct Choice {
    const char* key;
    std::array<Enum, Count> cases;
    Enum fallback;
};
// Comma list: split at ",", pieces trimmed, empty ones dropped.
struct CommaList {
    const char* key;
};
// JSON text holding one record; absent or unreadable reads as the record's default value.
template <typename Record>
struct JsonRecord {
    const char* key;
};
// Address of an outside service: none until it is https, or http to this machine.
struct ServiceAddress {
    const char* key;
};
// Read and written by a rule of its own, given at its accessor.
struct OwnRule {
    const char* key;
};

}  // namespace setting_kind

inline constexpr const char* kDefaultZemaVersion = "1.6.5";

// Every plain setting the program reads: its key, its kind and its default. AppSettings
// offers one accessor per entry; nothing else names these keys. Fleet, per-kiosk and
// mail-domain settings, secrets and folder grants keep their keys beside their own rules.
namespace settings_catalogue {

namespace kind = setting_kind;

// Folders
inline constexpr kind::FolderPath zemaBasePath{"zemaBasePath", &AppPaths::defaultBaseFolder};
inline constexpr kind::FolderPath imagesFolderPath{"imagesFolderPath", &AppPaths::defaultImagesFolder};
inline constexpr kind::FolderPath kioskBasePath{"kioskBasePath", &AppPaths::defaultKioskFolder};

// Server and images
inline constexpr kind::PositiveInteger serverPort{"serverPort", 8484};
inline constexpr kind::Text bonjourServiceName{"bonjourServiceName", kProductName};
inline constexpr kind::PositiveInteger thumbnailMaxWidth{"thumbnailMaxWidth", 1920};
inline constexpr kind::Integer previewMaxWidth{"previewMaxWidth", 1920};
inline constexpr kind::NonEmptyText imageDateFolderFormat{"imageDateFolderFormat", "MM-dd-yyyy"};
inline constexpr kind::Choice<ImageSearchScope, 3> imageSearchScope{
    "imageSearchScope",
    {ImageSearchScope::todayOnly, ImageSearchScope::todayThenAll, ImageSearchScope::all},
    ImageSearchScope::todayThenAll};
inline constexpr kind::FlagOffWhenAbsent favoriteModeEnabled{"favoriteModeEnabled"};
inline constexpr kind::Flag autoStartOnLaunch{"autoStartOnLaunch"};
inline constexpr kind::Flag keepAlive{"keepAlive"};
// After start: the kiosk lockdown (on the named display, empty for any), else menu-bar-only mode.
inline constexpr kind::FlagOffWhenAbsent kioskLockdownEnabled{"kioskLockdownEnabled"};
inline constexpr kind::Text preferredScreenName{"preferredScreenName", ""};
inline constexpr kind::FlagOffWhenAbsent hideWindowAfterStart{"hideWindowAfterStart"};
// The lockdown's ways out; staff set them in the settings file, backups never carry them and
// nothing logs or shows them. The release chord is Ctrl+Alt+Super + this one letter a-z
// (anything else: no chord). Empty prefix: no exit PIN unlocks, only the chord.
inline constexpr kind::Text kioskLockdownReleaseKey{"kioskLockdownReleaseKey", "u"};
inline constexpr kind::Text kioskLockdownPinPrefix{"kioskLockdownPinPrefix", ""};

// What the status reply tells the kiosks
inline constexpr kind::Text locationName{"locationName", ""};
inline constexpr kind::Text photographer{"photographer", ""};
inline constexpr kind::Text locationId{"locationId", ""};
inline constexpr kind::Text eventCode{"eventCode", ""};
inline constexpr kind::Text storeNumber{"storeNumber", ""};
inline constexpr kind::Text zemaVersion{"zemaVersion", kDefaultZemaVersion};
inline constexpr kind::Text activeTheme{"activeTheme", ""};
// Staff acknowledged the theme builder's advanced-mode notice.
inline constexpr kind::FlagOffWhenAbsent themeBuilderAdvancedDisclaimerSeen{"themeBuilderAdvancedDisclaimerSeen"};
// The staff's order of the advanced theme builder's screen tabs: an array of screen keys.
inline constexpr kind::OwnRule advancedBuilderScreenOrder{"advancedBuilderScreenOrder"};
inline constexpr kind::Flag featureThemedMode{"featureThemedMode"};
inline constexpr kind::Flag featureBackgrounds{"featureBackgrounds"};
inline constexpr kind::FlagOffWhenAbsent featurePayments{"featurePayments"};
inline constexpr kind::FlagOffWhenAbsent featureRegistrationLookup{"featureRegistrationLookup"};
inline constexpr kind::Text registrationMevoURL{"registrationMevoURL", ""};
inline constexpr kind::FlagOffWhenAbsent autoSelectPrepurchased{"autoSelectPrepurchased"};
inline constexpr kind::TypedFlag registrationRequireConfirm{"registrationRequireConfirm"};
inline constexpr kind::Text registrationOverrideCode{"registrationOverrideCode", ""};
// Empty: no support override code is accepted.
inline constexpr kind::Text registrationSupportCodePrefix{"registrationSupportCodePrefix", ""};
inline constexpr kind::CommaList addonPlus{"addonPlus"};
inline constexpr kind::CommaList digitalPlu{"digitalPlu"};

// Room theme artwork may take (bytes). Below 1: the free space left on the volume is at
// least 1 GiB or 5% of it, whichever is smaller; one theme folder holds at most 2 GiB.
inline constexpr kind::Integer themeStoreFreeSpaceFloorBytes{"themeStoreFreeSpaceFloorBytes", 0};
inline constexpr kind::Integer themeFolderMaxBytes{"themeFolderMaxBytes", 0};
// The most bytes one day's log file takes (below 1: 100 MiB); past it the day's lines go to
// standard output only.
inline constexpr kind::Integer logDayFileMaxBytes{"logDayFileMaxBytes", 0};

// Printing and remote prints
inline constexpr kind::FlagOffWhenAbsent remotePrintEnabled{"remotePrintEnabled"};
inline constexpr kind::Text remotePrintBaseURL{"remotePrintBaseURL", "https://pickup.zema-photo.com/prints"};
inline constexpr kind::Integer remotePrintPollInterval{"remotePrintPollInterval", 0};  // seconds
inline constexpr kind::Integer maxRemoteImageSizeBytes{"maxRemoteImageSizeBytes", 0};  // below 1: 50 MiB
// Who the pickup service said the checked code belongs to; empty until a code is checked.
inline constexpr kind::Text remotePrintSignedInAccount{"remotePrintSignedInAccount", ""};
inline constexpr kind::Text remotePrintSignedInName{"remotePrintSignedInName", ""};
// Where remote jobs go; empty: "Jobs/Pending" in the base folder.
inline constexpr kind::Text onlineFulfillmentPath{"onlineFulfillmentPath", ""};
inline constexpr kind::TypedFlag orderSheetPrintCustomerDetails{"orderSheetPrintCustomerDetails"};
inline constexpr kind::TypedFlag orderDetailsShowCustomerDetails{"orderDetailsShowCustomerDetails"};
inline constexpr kind::TypedInteger orderSheetHoldSeconds{"orderSheetHoldSeconds", 10};
inline constexpr kind::FlagOffWhenAbsent orderSheetEnabled{"orderSheetEnabled"};
inline constexpr kind::FlagOffWhenAbsent orderSheetAutoPrint{"orderSheetAutoPrint"};
// The media package: its page size, and the package of a dropped sheet job.
inline constexpr kind::Text orderSheetPackagePlu{"orderSheetPackagePlu", ""};
// "cups" prints the sheet; anything else drops it as a job.
inline constexpr kind::Text orderSheetOutput{"orderSheetOutput", "media"};
inline constexpr kind::Text orderSheetPrinterName{"orderSheetPrinterName", ""};  // empty: the default printer
inline constexpr kind::FlagOffWhenAbsent receiptPrinterEnabled{"receiptPrinterEnabled"};
// Empty: the print system's default printer.
inline constexpr kind::Text receiptPrinterName{"receiptPrinterName", ""};

// Which details the photo finder shows beside each code (off when absent).
inline constexpr kind::FlagOffWhenAbsent photoFinderShowEmail{"photoFinderShowEmail"};
inline constexpr kind::FlagOffWhenAbsent photoFinderShowPackages{"photoFinderShowPackages"};
inline constexpr kind::FlagOffWhenAbsent photoFinderShowViewed{"photoFinderShowViewed"};

// Outside services: none built in; empty until staff set them
inline constexpr kind::ServiceAddress galleryUploadBaseURL{"galleryUploadBaseURL"};
inline constexpr kind::ServiceAddress gallerySecureBaseURL{"gallerySecureBaseURL"};
inline constexpr kind::ServiceAddress photoFindingBaseURL{"photoFindingBaseURL"};
// Empty: photoFindingBaseURL + "/api/heartbeat".
inline constexpr kind::Text heartbeatEndpointURL{"heartbeatEndpointURL", ""};
// Any status from it means the internet is reachable; empty reads as the default.
inline constexpr kind::NonEmptyText internetProbeURL{"internetProbeURL", "https://captive.apple.com/hotspot-detect.html"};

// Guests, the main window and the till
inline constexpr kind::TypedFlag sendEmail{"sendEmail"};
inline constexpr kind::FlagOffWhenAbsent sendSMS{"sendSMS"};
// The gallery service's fixed till-key prefix; empty takes any four ASCII letters or digits.
inline constexpr kind::Text tillKeyPrefix{"tillKeyPrefix", ""};
inline constexpr kind::Choice<OperatingMode, 2> operatingMode{
    "operatingMode", {OperatingMode::setup, OperatingMode::inOperation}, OperatingMode::setup};
// The raw value of the sidebar section the main window opens on; empty when none is stored.
inline constexpr kind::Text defaultSection{"defaultSection", ""};
inline constexpr kind::OwnRule tillwaveDeviceUUID{"tillwaveDeviceUUID"};  // created on first read

// Card payments: "tillwave" exactly selects the point-of-sale service, anything else the
// payment application. Texts are taken as stored, untrimmed.
inline constexpr kind::FlagOffWhenAbsent paymentsSimulated{"paymentsSimulated"};
inline constexpr kind::Text paymentProvider{"paymentProvider", "vendrel"};
inline constexpr kind::Text tillwaveURL{"tillwaveURL", ""};
inline constexpr kind::Text tillwaveTmr{"tillwaveTmr", ""};
inline constexpr kind::Text tillwaveComp{"tillwaveComp", "QRL"};
inline constexpr kind::Text tillwaveLocId{"tillwaveLocId", ""};
inline constexpr kind::Text tillwaveDepartment{"tillwaveDepartment", "PHOTO"};
inline constexpr kind::Text tillwaveDiscountItemID{"tillwaveDiscountItemID", "DISCOUNT"};
// Folder sync from a share of the capture computer
inline constexpr kind::FlagOffWhenAbsent folderSyncEnabled{"folderSyncEnabled"};
inline constexpr kind::Text folderSyncSourcePath{"folderSyncSourcePath", ""};
inline constexpr kind::Text folderSyncDestPath{"folderSyncDestPath", ""};  // empty: the images folder
inline constexpr kind::Choice<FolderSyncMode, 3> folderSyncMode{"folderSyncMode", kFolderSyncModes, FolderSyncMode::update};
inline constexpr kind::Text folderSyncExtensions{"folderSyncExtensions", "jpg,jpeg,png,heic,tif,tiff"};
inline constexpr kind::Integer folderSyncIntervalSeconds{"folderSyncIntervalSeconds", 0};
inline constexpr kind::Text folderSyncReconnectHost{"folderSyncReconnectHost", ""};
inline constexpr kind::Text folderSyncBonjourServiceName{"folderSyncBonjourServiceName", ""};
inline constexpr kind::Text folderSyncBonjourCachedHost{"folderSyncBonjourCachedHost", ""};
inline constexpr kind::Text folderSyncUsername{"folderSyncUsername", ""};

// The sidebar footer: which pipeline monitors it shows, and the mode password as the
// lowercase hex SHA-256 of its UTF-8 bytes (empty: no password)
inline constexpr kind::FlagOffWhenAbsent monitorImageSync{"monitorImageSync"};
inline constexpr kind::FlagOffWhenAbsent monitorRendex{"monitorRendex"};
inline constexpr kind::FlagOffWhenAbsent monitorSpoolwick{"monitorSpoolwick"};
inline constexpr kind::Text operatingModePasswordHash{"operatingModePasswordHash", ""};
// The settings window's and the feature switches' locks, in the same form (empty: no lock).
inline constexpr kind::Text settingsPasswordHash{"settingsPasswordHash", ""};
inline constexpr kind::Text featuresPasswordHash{"featuresPasswordHash", ""};

// Pricing
inline constexpr kind::JsonRecord<TaxConfig> taxConfig{"taxConfig"};
inline constexpr kind::JsonRecord<DiscountConfig> discountConfig{"discountConfig"};
inline constexpr kind::JsonRecord<BundleConfig> bundleConfig{"bundleConfig"};

// Kiosk id to the time it was last heard from; written only by marking a kiosk seen.
inline constexpr kind::OwnRule seenKiosks{"seenKiosks"};
// The devices pane's "Auto-sync on save": only stored, and carried by the preferences backup.
inline constexpr kind::FlagOffWhenAbsent autoSyncOnSave{"autoSyncOnSave"};

// Credential sets and their season schedules: JSON text of the lists, read entry by entry
// by the credential manager; the selected pipeline is plain text.
inline constexpr kind::OwnRule credentialSets{"corvanta_credentials_credentialSets"};
inline constexpr kind::OwnRule credentialSchedules{"corvanta_credentials_schedules"};
inline constexpr kind::OwnRule credentialImportTimestamps{"corvanta_credentials_importTimestamps"};
inline constexpr kind::OwnRule credentialPipelineSelections{"corvanta_credentials_pipelineSelections"};
inline constexpr kind::OwnRule credentialSelectedPipeline{"corvanta_credentials_selectedPipeline"};

// The e-mail keyboard's quick keys: "dynamic" or "static" order; the region whose preset list
// is used ("us", "au", "uk"; any other text is kept as stored and reads the United States
// list); columns per page, 1 only when 1 is stored, else 2. The domain lists and the
// configuration kiosks read keep their rules in MailDomainSettings.cpp.
inline constexpr kind::Text domainOrderMode{"domainOrderMode", "dynamic"};
inline constexpr kind::Text domainRegion{"domainRegion", "us"};
inline constexpr kind::OwnRule domainColumns{"domainColumns"};

}  // namespace settings_catalogue
}  // namespace mevo
