#pragma once

#include <array>
#include <string_view>

namespace mevo {

// The settings that travel in a preferences backup, both ways. Secrets in the secret
// store and folder grants never travel; folder paths travel as text.
inline constexpr std::array<std::string_view, 64> kPreferenceKeys = {
    "zemaBasePath", "imagesFolderPath", "kioskBasePath", "serverPort", "previewMaxWidth", "thumbnailMaxWidth",
    "bonjourServiceName", "photographer", "locationId", "storeNumber", "locationName", "eventCode", "zemaVersion",
    "imageDateFolderFormat", "imageSearchScope", "favoriteModeEnabled", "autoStartOnLaunch", "keepAlive",
    "remotePrintEnabled", "remotePrintPollInterval", "remotePrintLocationCode", "remotePrintBaseURL",
    "maxRemoteImageSizeBytes", "onlineFulfillmentPath", "hideWindowAfterStart", "defaultSection",
    "preferredScreenName", "kioskLockdownEnabled", "featureThemedMode", "featureBackgrounds", "featurePayments",
    "registrationMevoURL", "featureRegistrationLookup", "autoSelectPrepurchased", "registrationRequireConfirm",
    "registrationOverrideCode", "sendEmail", "sendSMS", "paymentsSimulated", "paymentProvider", "tillwaveURL",
    "tillwaveComp", "tillwaveLocId", "tillwaveTmr", "tillwaveDepartment", "tillwaveDiscountItemID", "fleetSettings",
    "perKioskSettings", "featuresPasswordHash", "settingsPasswordHash", "operatingModePasswordHash",
    "receiptPrinterEnabled", "receiptPrinterName", "activeTheme", "addonPlus", "autoSyncOnSave", "taxConfig",
    "discountConfig", "bundleConfig", "domainOrderMode", "domainColumns", "domainRegion", "domainStaticOrder",
    "domainCustomDomains",
};

}  // namespace mevo
