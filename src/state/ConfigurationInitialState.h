#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/ImageSearchScope.h"

namespace mevo {

class AppSettings;
class BookmarkService;
struct AppPaths;

// The values the settings window opens on: what is stored at the moment it is built, or the
// documented default when nothing is. Read afresh at every build by loadConfigurationInitialState
// (the one reader of them); the window writes them back only on Save.
struct ConfigurationInitialState {
    std::string selectedPane = "appServer";
    bool launchAtLogin = false;
    std::string serverPort;
    std::string bonjourServiceName;
    bool autoStartOnLaunch = true;
    bool keepAlive = true;
    bool hideWindowAfterStart = false;
    bool monitorImageSync = false;
    bool monitorRendex = false;
    bool monitorSpoolwick = false;
    std::string imagesFolderPath;
    std::int64_t previewMaxWidth = 1920;
    std::string thumbnailMaxWidth;
    std::string imageDateFolderFormat;
    ImageSearchScope imageSearchScope = ImageSearchScope::todayThenAll;
    bool favoriteModeEnabled = false;
    bool hasImagesBookmark = false;
    std::string zemaBasePath;
    bool hasZemaBookmark = false;
    std::string kioskBasePath;
    bool hasKioskBookmark = false;
    std::string addonPlus;
    std::string domainOrderMode;
    std::int64_t domainColumns = 2;
    std::string domainRegion;
    std::vector<std::string> domainStaticOrder;
    std::string domainCustom1;
    std::string domainCustom2;
    bool featureThemedMode = true;
    bool featureBackgrounds = true;
    bool featurePayments = false;
    bool paymentsSimulated = false;
    std::string paymentProvider;
    std::string tillwaveURL;
    // A secret: held here for the window, never logged.
    std::string tillwaveToken;
    std::string tillwaveComp;
    std::string tillwaveLocId;
    std::string tillwaveTmr;
    std::string tillwaveDepartment;
    std::string registrationMevoURL;
    bool featureRegistrationLookup = false;
    bool autoSelectPrepurchased = false;
    bool registrationRequireConfirm = true;
    std::string registrationOverrideCode;
    std::string fleetIdleTimeout;
    std::string fleetIdleCountdown;
    bool fleetKeypadLetters = false;
    bool fleetAllowShiftZoom = false;
    std::string fleetTemplateCategory;
    std::string fleetKioskMode;
    bool fleetShoppingCart = false;
    std::string fleetDefaultTemplate;
    bool fleetHideOtherTemplates = false;
    bool fleetPromptEmail = true;
    bool fleetPromptPhone = false;
    bool fleetRequireEmail = true;
    bool fleetRequirePhone = false;
    bool fleetConfirmContact = true;
    bool fleetScanOnlyCodeEntry = false;
    bool fleetEmailCaptureMode = false;
    bool fleetSkipOrderSummary = false;
    bool fleetPromptName = true;
    bool fleetOptInDefaultChecked = false;
    bool fleetAllowRotate = true;
    bool fleetAllowAutoEnhance = true;
    bool fleetAutoEnhanceDefault = true;
    bool fleetHeroOnlyMode = false;
    std::string fleetAppMode;
    bool fleetOpenInFullScreen = false;
    bool hasDesktopBookmark = false;
};

// Reads every starting value, in the window's field order. A first read of a secret may reach
// the Secret Service over D-Bus: call it off the UI thread.
ConfigurationInitialState loadConfigurationInitialState(const AppSettings& settings, const BookmarkService* bookmarks);

}  // namespace mevo
