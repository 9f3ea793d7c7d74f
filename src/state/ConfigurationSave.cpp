/*
 * Turns the fields of the configuration window into writes: a settings batch, a secret store call
 * and an autostart entry. saveBatch queues the plain keys and adds the fleet part as a callback,
 * so buildFleetSettings merges into the dictionary it is handed at the write, not into one read
 * earlier; fleetBatch queues that same callback alone. Typed numbers that their rules refuse are
 * reported by refusals and silently left out by saveBatch, so a caller that wants Save to store
 * all or nothing has to ask refusals first.
 */
#include "state/ConfigurationSave.h"

#include <functional>

#include "platform/LaunchAtLogin.h"
#include "models/TypedFieldRules.h"
#include "state/SettingsBatch.h"
#include "state/SettingsRules.h"

namespace mevo::configuration_save {

namespace catalogue = settings_catalogue;

namespace {

const char* flagText(bool on) { return on ? "true" : "false"; }

// An entry no pane edits: what is stored now wins over what was loaded when the window
// opened, so a change made elsewhere meanwhile (the theme editor) survives the Save.
void carryText(KioskSettings& fleet, const char* key, const std::string& loaded) {
    // Presence decides, not content: an entry stored as empty text stays empty, and only a missing
    // key takes the loaded text.
    if (!fleet.contains(key)) fleet[key] = loaded;
}
void carryFlag(KioskSettings& fleet, const char* key, bool loaded) {
    // Unlike carryText this rewrites an entry that is already there. Only the exact text "true"
    // survives as on, so a stored "TRUE" or "yes" becomes "false".
    fleet[key] = flagText(fleet.contains(key) ? fleetFlagDefaultFalse(fleet, key) : loaded);
}

// The fleet change of a batch, which keeps its own copy of the fields (without the token:
// the batch may outlive the Save).
std::function<void(KioskSettings&)> fleetChange(ConfigurationInitialState fields) {
    // The parameter is already a copy, so the caller's own fields keep their token.
    fields.tillwaveToken.clear();
    // The lambda owns the moved fields; capturing them by reference would dangle as soon as this
    // function returns.
    return [fields = std::move(fields)](KioskSettings& fleet) { buildFleetSettings(fields, fleet); };
}

}  // namespace

bool fleetFlagDefaultFalse(const KioskSettings& fleet, const std::string& key) {
    const auto found = fleet.find(key);
    return found != fleet.end() && found->second == "true";
}

// The two readers differ on odd texts as well as on absent entries: a stored "yes" is off for
// fleetFlagDefaultFalse and on here.
bool fleetFlagDefaultTrue(const KioskSettings& fleet, const std::string& key) {
    const auto found = fleet.find(key);
    return found == fleet.end() || found->second != "false";
}

std::string trimmedSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Empty or all-blank text has no first character to keep. Without this return npos would reach
    // substr as the start, and substr throws when the start lies past the end.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    // Both positions are inclusive, hence the + 1: for " ab " first is 1 and last is 2, so two
    // characters are taken.
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::int64_t> serverPortToStore(std::string_view typed) {
    return typed_fields::accepted(typed_fields::serverPort, typed);
}

std::optional<std::int64_t> thumbnailWidthToStore(std::string_view typed) {
    return typed_fields::accepted(typed_fields::thumbnailMaxWidth, typed);
}

std::vector<std::string> refusals(const ConfigurationInitialState& fields) {
    std::vector<std::string> lines;
    // The loop variable is a copy because the elements of a braced list are const; that copy is
    // what the text is moved out of.
    for (auto line : {typed_fields::refusal(typed_fields::serverPort, fields.serverPort),
                      typed_fields::refusal(typed_fields::thumbnailMaxWidth, fields.thumbnailMaxWidth)}) {
        if (line) lines.push_back(std::move(*line));
    }
    return lines;
}

// A plain assignment makes the window's value win, while the carry helpers make the stored one
// win. With both entries stored as "true" and both fields false, promptName becomes "false" but
// heroOnlyMode stays "true". A new key needs the right kind: assigning one that is edited
// elsewhere undoes that edit, and carrying one that a pane edits makes the pane's change
// disappear.
void buildFleetSettings(const ConfigurationInitialState& f, KioskSettings& fleet) {
    carryText(fleet, "idleTimeoutSeconds", f.fleetIdleTimeout);
    carryText(fleet, "idleCountdownSeconds", f.fleetIdleCountdown);
    carryFlag(fleet, "keypadDefaultLetters", f.fleetKeypadLetters);
    fleet["kioskAllowShiftZoom"] = flagText(f.fleetAllowShiftZoom);
    fleet["kioskTemplateCategory"] = f.fleetTemplateCategory;
    fleet["shoppingCartEnabled"] = flagText(f.fleetShoppingCart);
    fleet["defaultTemplate"] = f.fleetDefaultTemplate;
    fleet["hideOtherTemplates"] = flagText(f.fleetHideOtherTemplates);
    fleet["promptEmail"] = flagText(f.fleetPromptEmail);
    fleet["promptPhone"] = flagText(f.fleetPromptPhone);
    fleet["requireEmail"] = flagText(f.fleetRequireEmail);
    fleet["requirePhone"] = flagText(f.fleetRequirePhone);
    fleet["confirmContact"] = flagText(f.fleetConfirmContact);
    carryFlag(fleet, "scanOnlyCodeEntry", f.fleetScanOnlyCodeEntry);
    carryFlag(fleet, "emailCaptureMode", f.fleetEmailCaptureMode);
    carryFlag(fleet, "skipOrderSummary", f.fleetSkipOrderSummary);
    fleet["promptName"] = flagText(f.fleetPromptName);
    fleet["optInDefaultChecked"] = flagText(f.fleetOptInDefaultChecked);
    fleet["allowRotate"] = flagText(f.fleetAllowRotate);
    fleet["allowAutoEnhance"] = flagText(f.fleetAllowAutoEnhance);
    fleet["autoEnhanceDefault"] = flagText(f.fleetAutoEnhanceDefault);
    carryFlag(fleet, "heroOnlyMode", f.fleetHeroOnlyMode);
    fleet["appMode"] = f.fleetAppMode;
    fleet["openInFullScreen"] = flagText(f.fleetOpenInFullScreen);
    // Skipping an empty mode also keeps an absent key absent, instead of creating it with an empty
    // text.
    if (!f.fleetKioskMode.empty()) carryText(fleet, "kioskMode", f.fleetKioskMode);
}

AppSettings::Batch saveBatch(const ConfigurationInitialState& f) {
    AppSettings::Batch batch;
    batch.set(catalogue::featureThemedMode, f.featureThemedMode)
        .set(catalogue::featureBackgrounds, f.featureBackgrounds)
        .set(catalogue::featurePayments, f.featurePayments)
        .set(catalogue::paymentsSimulated, f.paymentsSimulated)
        .set(catalogue::paymentProvider, f.paymentProvider)
        .set(catalogue::tillwaveURL, trimmedSpacesAndTabs(f.tillwaveURL))
        .set(catalogue::tillwaveComp, f.tillwaveComp)
        .set(catalogue::tillwaveLocId, trimmedSpacesAndTabs(f.tillwaveLocId))
        .set(catalogue::tillwaveTmr, trimmedSpacesAndTabs(f.tillwaveTmr))
        .set(catalogue::tillwaveDepartment, trimmedSpacesAndTabs(f.tillwaveDepartment))
        .set(catalogue::registrationMevoURL, trimmedSpacesAndTabs(f.registrationMevoURL))
        .set(catalogue::featureRegistrationLookup, f.featureRegistrationLookup)
        .set(catalogue::autoSelectPrepurchased, f.autoSelectPrepurchased)
        .set(catalogue::registrationRequireConfirm, f.registrationRequireConfirm)
        .set(catalogue::registrationOverrideCode, trimmedSpacesAndTabs(f.registrationOverrideCode));
    // A refused port only leaves its own key out; the rest of the batch is still built. The same
    // holds for the thumbnail width below.
    if (const auto port = serverPortToStore(f.serverPort)) batch.set(catalogue::serverPort, *port);
    batch.set(catalogue::bonjourServiceName, f.bonjourServiceName)
        .set(catalogue::autoStartOnLaunch, f.autoStartOnLaunch)
        .set(catalogue::keepAlive, f.keepAlive)
        .set(catalogue::hideWindowAfterStart, f.hideWindowAfterStart)
        .set(catalogue::zemaBasePath, f.zemaBasePath)
        .set(catalogue::imagesFolderPath, f.imagesFolderPath)
        .set(catalogue::kioskBasePath, f.kioskBasePath)
        .set(catalogue::previewMaxWidth, f.previewMaxWidth);
    if (const auto width = thumbnailWidthToStore(f.thumbnailMaxWidth)) batch.set(catalogue::thumbnailMaxWidth, *width);
    // The fleet fields are copied here, so changes made to `f` after the batch is built do not
    // reach the write.
    batch.set(catalogue::imageDateFolderFormat, f.imageDateFolderFormat)
        .setImageSearchScope(f.imageSearchScope)
        .set(catalogue::favoriteModeEnabled, f.favoriteModeEnabled)
        .updateFleetSettings(fleetChange(f));
    return batch;
}

// Carries no plain key, so storing it leaves edits to the other fields of the window unsaved.
AppSettings::Batch fleetBatch(const ConfigurationInitialState& fields) {
    AppSettings::Batch batch;
    batch.updateFleetSettings(fleetChange(fields));
    return batch;
}

bool saveTillwaveToken(SecretStore& secrets, const std::string& token) {
    // The result is that of whichever call ran, so false can come from the delete as well as from
    // the save.
    return token.empty() ? secrets.keychainDelete(kTillwaveTokenAccount) : secrets.keychainSave(kTillwaveTokenAccount, token);
}

std::optional<std::string> saveLaunchAtLogin(const AppPaths& paths, bool wanted) {
    const bool enabled = launch_at_login::isEnabled(paths);
    // Not wanted and already off needs no work, and the empty result counts as success.
    if (!wanted) return enabled ? launch_at_login::disable(paths) : std::nullopt;
    if (enabled) return std::nullopt;
    const auto program = launch_at_login::runningProgram();
    // Tested before enable is called, so that no autostart entry is requested for an empty program
    // path.
    if (program.empty()) return "the program's own path could not be read";
    return launch_at_login::enable(paths, program);
}

}  // namespace mevo::configuration_save
