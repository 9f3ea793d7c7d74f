#pragma once

#include <string>

#include "state/AppSettings.h"

namespace mevo {

// The fingerprint by which a kiosk notices changed fleet settings: the first 8 lowercase hex
// digits of the SHA-256 of "key=value" entries, sorted by key in byte order and joined by
// "&", nothing escaped. Pass AppSettings::fleetSettings(), so a fleet holding any value that is
// not text fingerprints as empty ("e3b0c442"). Per-kiosk overrides never enter it.
std::string settingsVersion(const KioskSettings& fleet);

}  // namespace mevo
