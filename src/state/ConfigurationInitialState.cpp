/*
 * Gathers the stored configuration into one plain struct that the settings window can edit without
 * touching the settings themselves. Most values come straight from AppSettings getters; numbers
 * that the struct holds as strings are converted, and the bookmark flags come from
 * BookmarkService. The fleet values are looked up in a single map, each with its own fallback for
 * a missing key. Nothing is written here, and selectedPane keeps the default its struct gives it.
 */
#include "state/ConfigurationInitialState.h"

#include "platform/LaunchAtLogin.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationSave.h"
#include "state/MailDomainLists.h"

namespace mevo {

namespace {

using configuration_save::fleetFlagDefaultFalse;
using configuration_save::fleetFlagDefaultTrue;

// The fallback applies only when the key is absent. A stored empty string counts as a value and
// comes back empty.
std::string fleetText(const KioskSettings& fleet, const std::string& key, const std::string& fallback) {
    const auto found = fleet.find(key);
    return found == fleet.end() ? fallback : found->second;
}

}  // namespace

// bookmarks may be null; each has... flag is then false and everything else loads as usual.
ConfigurationInitialState loadConfigurationInitialState(const AppSettings& settings, const BookmarkService* bookmarks) {
    ConfigurationInitialState s;
    s.launchAtLogin = launch_at_login::isEnabled(settings.paths());
    // The port and the thumbnail width are held as text, so 8080 becomes "8080"; previewMaxWidth
    // stays a number.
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
    // True means that something is stored under the key, not that the folder can be used now. The
    // path above is read separately, so the two can disagree.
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
    // With no stored order, the region's own list is the starting point. domainRegion must be
    // filled before this line, since it selects the list.
    if (s.domainStaticOrder.empty()) s.domainStaticOrder = mailDomainList(s.domainRegion);
    const auto custom = settings.domainCustomDomains();
    // The struct has exactly two custom slots. One stored entry fills the first and leaves the
    // second empty; entries beyond the second are not carried over.
    s.domainCustom1 = custom.size() > 0 ? custom[0] : "";
    s.domainCustom2 = custom.size() > 1 ? custom[1] : "";
    s.featureThemedMode = settings.featureThemedMode();
    s.featureBackgrounds = settings.featureBackgrounds();
    s.featurePayments = settings.featurePayments();
    s.paymentsSimulated = settings.paymentsSimulated();
    s.paymentProvider = settings.paymentProvider();
    s.tillwaveURL = settings.tillwaveURL();
    // A token that cannot be loaded becomes an empty string, so the window cannot tell it from an
    // empty one.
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

    // Taken once as a local copy, so the fleet values below all come from the same state of the
    // settings.
    const KioskSettings fleet = settings.fleetSettings();
    // These numbers stay text and are not checked here: whatever is stored is shown as it is, and
    // "0" or "15" appears only when the key is missing.
    s.fleetIdleTimeout = fleetText(fleet, "idleTimeoutSeconds", "0");
    s.fleetIdleCountdown = fleetText(fleet, "idleCountdownSeconds", "15");
    s.fleetKeypadLetters = fleetFlagDefaultFalse(fleet, "keypadDefaultLetters");
    s.fleetAllowShiftZoom = fleetFlagDefaultFalse(fleet, "kioskAllowShiftZoom");
    s.fleetTemplateCategory = fleetText(fleet, "kioskTemplateCategory", "");
    s.fleetKioskMode = fleetText(fleet, "kioskMode", "");
    s.fleetShoppingCart = fleetFlagDefaultFalse(fleet, "shoppingCartEnabled");
    s.fleetDefaultTemplate = fleetText(fleet, "defaultTemplate", "");
    s.fleetHideOtherTemplates = fleetFlagDefaultFalse(fleet, "hideOtherTemplates");
    // Which helper a flag uses matches that flag's default in ConfigurationInitialState:
    // promptEmail starts true in both places, promptPhone false. Change the two together, or the
    // struct will state a default that loading does not give.
    s.fleetPromptEmail = fleetFlagDefaultTrue(fleet, "promptEmail");
    s.fleetPromptPhone = fleetFlagDefaultFalse(fleet, "promptPhone");
    s.fleetRequireEmail = fleetFlagDefaultTrue(fleet, "requireEmail");
    s.fleetRequirePhone = fleetFlagDefaultFalse(fleet, "requirePhone");
    s.fleetConfirmContact = fleetFlagDefaultTrue(fleet, "confirmContact");
    s.fleetScanOnlyCodeEntry = fleetFlagDefaultFalse(fleet, "scanOnlyCodeEntry");
    s.fleetEmailCaptureMode = fleetFlagDefaultFalse(fleet, "emailCaptureMode");
    s.fleetSkipOrderSummary = fleetFlagDefaultFalse(fleet, "skipOrderSummary");
    s.fleetPromptName = fleetFlagDefaultTrue(fleet, "promptName");
    s.fleetOptInDefaultChecked = fleetFlagDefaultFalse(fleet, "optInDefaultChecked");
    s.fleetAllowRotate = fleetFlagDefaultTrue(fleet, "allowRotate");
    s.fleetAllowAutoEnhance = fleetFlagDefaultTrue(fleet, "allowAutoEnhance");
    s.fleetAutoEnhanceDefault = fleetFlagDefaultTrue(fleet, "autoEnhanceDefault");
    s.fleetHeroOnlyMode = fleetFlagDefaultFalse(fleet, "heroOnlyMode");
    // Not the same key as kioskMode above: a missing appMode reads as "kiosk", a missing kioskMode
    // as empty text.
    s.fleetAppMode = fleetText(fleet, "appMode", "kiosk");
    s.fleetOpenInFullScreen = fleetFlagDefaultFalse(fleet, "openInFullScreen");
    // Follows the same null rule as the other bookmark flags; it comes last because the struct
    // declares it last.
    s.hasDesktopBookmark = bookmarks && bookmarks->hasDesktopFolderBookmark();
    return s;
}

}  // namespace mevo
