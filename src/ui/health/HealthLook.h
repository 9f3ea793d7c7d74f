#pragma once

#include "models/TextTone.h"
#include "state/AppStateRecords.h"

namespace mevo {

// How the footer and the service popover show the overall health.
struct HealthLook {
    TextTone tone;
    const char* word;      // the footer's: "Healthy", "Warning", "Error" or "Offline"
    const char* headline;  // the popover's
};

// An error is "Error" while the database failed to open, else "Offline" (the server is down).
HealthLook healthLook(HealthLevel level, bool databaseFailed);

}  // namespace mevo
