#pragma once

#include <map>
#include <string>

// What the theme editor's fleet fields start from when a host builds it.
namespace mevo::themebuilder {

struct FleetStartValues {
    std::string kioskMode;
    bool emailCaptureMode = false;
    std::string contactCaptureType = "email";
    bool skipOrderSummary = false;
    bool heroOnlyMode = false;
    bool scanOnlyCodeEntry = false;
    bool keypadLetters = false;
    std::string idleTimeout = "0";
    std::string idleCountdown = "15";

    bool operator==(const FleetStartValues&) const = default;
};

// True only when `fleet` holds exactly "true" under `key`: "True", "1" or "yes" are off.
bool fleetFlag(const std::map<std::string, std::string>& fleet, const std::string& key);

// The fleet fields from the fleet dictionary (already read as texts, empty when it is not
// one): texts taken as stored, untrimmed; a missing key takes its default.
FleetStartValues fleetStartValues(const std::map<std::string, std::string>& fleet);

}  // namespace mevo::themebuilder
