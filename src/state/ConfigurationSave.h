#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/AppSettings.h"
#include "state/ConfigurationInitialState.h"

namespace mevo::configuration_save {

// The two ways a fleet flag is read, comparing the whole text with letter case: on only when
// it is exactly "true"; on unless it is exactly "false" (an absent entry is on).
bool fleetFlagDefaultFalse(const KioskSettings& fleet, const std::string& key);
bool fleetFlagDefaultTrue(const KioskSettings& fleet, const std::string& key);

// Spaces and tabs off both ends; line breaks stay.
std::string trimmedSpacesAndTabs(std::string_view text);
// The port and thumbnail width to store for the typed texts, by their rules in
// models/TypedFieldRules.h; none for a refused text, which keeps the stored value.
std::optional<std::int64_t> serverPortToStore(std::string_view typed);
std::optional<std::int64_t> thumbnailWidthToStore(std::string_view typed);
// The lines of the window's typed fields their rules refuse, in the order of the panes;
// Save stores nothing while there is one.
std::vector<std::string> refusals(const ConfigurationInitialState& fields);

// Lays the window's fleet fields over `fleet`, the dictionary as stored at the moment of
// the write: entries of other keys stay as they are. Entries no pane of the window edits
// keep their stored value (flags normalised to "true"/"false"); only an absent one takes
// the field's value. An empty kiosk mode never removes the stored one.
void buildFleetSettings(const ConfigurationInitialState& fields, KioskSettings& fleet);

// Every settings key the window's Save writes, in one batch (the fleet merged inside the
// write). The point-of-sale token and launch at login are not settings: the caller does
// those.
AppSettings::Batch saveBatch(const ConfigurationInitialState& fields);
// The fleet alone, as "Push to all kiosks" stores it.
AppSettings::Batch fleetBatch(const ConfigurationInitialState& fields);

// The two steps of Save outside the settings file; each may block (D-Bus, disk), so they run
// off the UI thread. The token is stored as typed, an empty one deletes the item; false when
// the secret store refused (it logs the account itself).
bool saveTillwaveToken(SecretStore& secrets, const std::string& token);
// Writes or removes this program's autostart entry when it differs from `wanted`; the
// error text when that failed.
std::optional<std::string> saveLaunchAtLogin(const AppPaths& paths, bool wanted);

}  // namespace mevo::configuration_save
