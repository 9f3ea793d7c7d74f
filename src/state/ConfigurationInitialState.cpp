#include "state/ConfigurationInitialState.h"

#include "platform/LaunchAtLogin.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/MailDomainLists.h"

namespace mevo {

namespace {

// The fleet dictionary as the window reads it: a value, or the default when the key is missing.
struct Fleet {
    KioskSettings values;

    std::string text(const std::string& key, const std::string& fallback) const {
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }
    // Exact texts, letter case included: "TRUE" and "False" match neither.
    bool onOnlyWhenTrue(const std::string& key) const { return text(key, "") == "true"; }
    bool offOnlyWhenFalse(const std::string& key) const { return text(key, "") != "false"; }
};

}  // namespace

ConfigurationInitialState loadConfigurationInitialState(const AppSettings& settings, const BookmarkService* bookmarks) {
    ConfigurationInitialState s;
    s.launchAtLogin = launch_at_login::isEnabled(settings.paths());
    s.serverPort = std::to_string(settings.serverPort());
    s.bonjourServiceName = settings.bonjourServiceName();
    s.autoStartOnLaunch = settings.autoStartOnLaunch();
    s.keepAlive = settings.keepAlive();
    s.hideWindowAfterStart = settings.hideWindowAfterStart();
    s.monitorImageSync = settings.monitorImageSync();
    s.monitorRendex = settings.monitorRendex();
    s.monitorSpoolwick = settings.monitorSpoolwick();
    s.imagesFolderPath = settings.imagesFolderPath();
    s.previewMaxWidth = settings.previewMaxWidth();
    s.thumbnailMaxWidth = std::to_string(settings.thumbnailMaxWidth());
    s.imageDateFolderFormat = settings.imageDateFolderFormat();
    s.imageSearchScope = settings.imageSearchScope();
    s.favoriteModeEnabled = settings.favoriteModeEnabled();
    s.hasImagesBookmark = bookmarks && bookmarks->hasImagesFolderBookmark();
    s.zemaBasePath = settings.zemaBasePath();
    s.hasZemaBookmark = bookmarks && bookmarks->hasZemaBaseBookmark();
    s.kioskBasePath = settings.kioskBasePath();
    s.hasKioskBookmark = bookmarks && bookmarks->hasKioskBaseBookmark();
    s.addonPlus = settings.addonPlusText();
    s.domainOrderMode = settings.domainOrderMode();
    s.domainColumns = settings.domainColumns();
    s.domainRegion = settings.domainRegion();
    s.domainStaticOrder = settings.domainStaticOrder();
    if (s.domainStaticOrder.empty()) s.domainStaticOrder = mailDomainList(s.domainRegion);
    const auto custom = settings.domainCustomDomains();
    s.domainCustom1 = custom.size() > 0 ? custom[0] : "";
    s.domainCustom2 = custom.size() > 1 ? custom[1] : "";
    s.featureThemedMode = settings.featureThemedMode();
    s.featureBackgrounds = settings.featureBackgrounds();
    s.featurePayments = settings.featurePayments();
    s.paymentsSimulated = settings.paymentsSimulated();
    s.paymentProvider = settings.paymentProvider();
    s.tillwaveURL = settings.tillwaveURL();
    s.tillwaveToken = settings.secrets().keychainLoad(kTillwaveTokenAccount).value_or("");
    s.tillwaveComp = settings.tillwaveComp();
    s.tillwaveLocId = settings.tillwaveLocId();
    s.tillwaveTmr = settings.tillwaveTmr();
    s.tillwaveDepartment = settings.tillwaveDepartment();
    s.registrationMevoURL = settings.registrationMevoURL();
    s.featureRegistrationLookup = settings.featureRegistrationLookup();
    s.autoSelectPrepurchased = settings.autoSelectPrepurchased();
    s.registrationRequireConfirm = settings.registrationRequireConfirm();
    s.registrationOverrideCode = settings.registrationOverrideCode();

    const Fleet fleet{settings.fleetSettings()};
    s.fleetIdleTimeout = fleet.text("idleTimeoutSeconds", "0");
    s.fleetIdleCountdown = fleet.text("idleCountdownSeconds", "15");
    s.fleetKeypadLetters = fleet.onOnlyWhenTrue("keypadDefaultLetters");
    s.fleetAllowShiftZoom = fleet.onOnlyWhenTrue("kioskAllowShiftZoom");
    s.fleetTemplateCategory = fleet.text("kioskTemplateCategory", "");
    s.fleetKioskMode = fleet.text("kioskMode", "");
    s.fleetShoppingCart = fleet.onOnlyWhenTrue("shoppingCartEnabled");
    s.fleetDefaultTemplate = fleet.text("defaultTemplate", "");
    s.fleetHideOtherTemplates = fleet.onOnlyWhenTrue("hideOtherTemplates");
    s.fleetPromptEmail = fleet.offOnlyWhenFalse("promptEmail");
    s.fleetPromptPhone = fleet.onOnlyWhenTrue("promptPhone");
    s.fleetRequireEmail = fleet.offOnlyWhenFalse("requireEmail");
    s.fleetRequirePhone = fleet.onOnlyWhenTrue("requirePhone");
    s.fleetConfirmContact = fleet.offOnlyWhenFalse("confirmContact");
    s.fleetScanOnlyCodeEntry = fleet.onOnlyWhenTrue("scanOnlyCodeEntry");
    s.fleetEmailCaptureMode = fleet.onOnlyWhenTrue("emailCaptureMode");
    s.fleetSkipOrderSummary = fleet.onOnlyWhenTrue("skipOrderSummary");
    s.fleetPromptName = fleet.offOnlyWhenFalse("promptName");
    s.fleetOptInDefaultChecked = fleet.onOnlyWhenTrue("optInDefaultChecked");
    s.fleetAllowRotate = fleet.offOnlyWhenFalse("allowRotate");
    s.fleetAllowAutoEnhance = fleet.offOnlyWhenFalse("allowAutoEnhance");
    s.fleetAutoEnhanceDefault = fleet.offOnlyWhenFalse("autoEnhanceDefault");
    s.fleetHeroOnlyMode = fleet.onOnlyWhenTrue("heroOnlyMode");
    s.fleetAppMode = fleet.text("appMode", "kiosk");
    s.fleetOpenInFullScreen = fleet.onOnlyWhenTrue("openInFullScreen");
    s.hasDesktopBookmark = bookmarks && bookmarks->hasDesktopFolderBookmark();
    return s;
}

}  // namespace mevo
