/*
 * Builds the typed start values of the editor's fleet fields from a dictionary of plain texts.
 * Flags go through fleetFlag and the other values through textOr, so a missing key does not fail:
 * it gives false or the default passed with the key.
 */
#include "models/themebuilder/EditorStartValues.h"

namespace mevo::themebuilder {
namespace {

std::string textOr(const std::map<std::string, std::string>& fleet, const std::string& key, const char* fallback) {
    const auto found = fleet.find(key);
    return found == fleet.end() ? std::string(fallback) : found->second;
}

}  // namespace

bool fleetFlag(const std::map<std::string, std::string>& fleet, const std::string& key) {
    const auto found = fleet.find(key);
    return found != fleet.end() && found->second == "true";
}

FleetStartValues fleetStartValues(const std::map<std::string, std::string>& fleet) {
    FleetStartValues values;
    values.kioskMode = textOr(fleet, "kioskMode", "");
    values.emailCaptureMode = fleetFlag(fleet, "emailCaptureMode");
    values.contactCaptureType = textOr(fleet, "contactCaptureType", "email");
    values.skipOrderSummary = fleetFlag(fleet, "skipOrderSummary");
    values.heroOnlyMode = fleetFlag(fleet, "heroOnlyMode");
    values.scanOnlyCodeEntry = fleetFlag(fleet, "scanOnlyCodeEntry");
    // The key looked up is keypadDefaultLetters, not the field's name, so renaming the field must
    // leave this text alone.
    values.keypadLetters = fleetFlag(fleet, "keypadDefaultLetters");
    values.idleTimeout = textOr(fleet, "idleTimeoutSeconds", "0");
    values.idleCountdown = textOr(fleet, "idleCountdownSeconds", "15");
    return values;
}

}  // namespace mevo::themebuilder
