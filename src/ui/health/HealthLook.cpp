/*
 * Maps the health level to its colour, footer word and popover headline; `databaseFailed` changes
 * just the word of a system error.
 */
#include "ui/health/HealthLook.h"

namespace mevo {

HealthLook healthLook(HealthLevel level, bool databaseFailed) {
    switch (level) {
        case HealthLevel::operational: return {TextTone::green, "Healthy", "All Systems Operational"};
        case HealthLevel::degraded: return {TextTone::orange, "Warning", "Degraded Performance"};
        // Leaves the switch for the shared return below, which also gives a value outside the enum
        // the error look.
        case HealthLevel::systemError: break;
    }
    return {TextTone::red, databaseFailed ? "Error" : "Offline", "System Error"};
}

}  // namespace mevo
