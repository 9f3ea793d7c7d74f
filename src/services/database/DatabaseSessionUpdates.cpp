/*
 * Turns one event into changes of its session's row, choosing the Locked statement by event type
 * under a single hold of mutex_. Events without a session id, and types not named here, change
 * nothing.
 */
#include "models/KioskEvent.h"
#include "services/database/DatabaseService.h"

namespace mevo {

// Runs after the event itself is stored, one event after the other, so a session row sees its
// events in arrival order.
void DatabaseService::applySessionUpdates(const KioskEvent& event) {
    std::lock_guard lock(mutex_);
    applySessionUpdatesLocked(event);
}

void DatabaseService::applySessionUpdatesLocked(const KioskEvent& event) {
    if (!event.sessionId || event.sessionId->empty()) return;
    const std::string& sessionId = *event.sessionId;
    const std::string& type = event.eventType;

    if (type == "session_start" || type == "search") {
        // A repeated search leaves the existing row alone and only raises its scan count. Without
        // a code no row is created, so the increment changes nothing unless the session already
        // exists.
        if (event.code && !event.code->empty()) startSessionLocked(sessionId, event.kioskId, *event.code);
        incrementScanCountLocked(sessionId);
    } else if (type == "image_view" || type == "image_selected") {
        updateSessionLocked(sessionId, true, false, false);
    } else if (type == "add_to_cart") {
        updateSessionLocked(sessionId, false, true, false);
    } else if (type == "remove_from_cart") {
        updateSessionLocked(sessionId, false, false, true);
    } else if (type == "checkout_complete") {
        endSessionLocked(sessionId, "purchased", event.value);
        computeScanToCheckoutLocked(sessionId);
    } else if (type == "checkout_abandon") {
        endSessionLocked(sessionId, "abandoned", std::nullopt);
    } else if (type == "session_end") {
        // A session_end without a detail is stored with the outcome "browsing".
        endSessionLocked(sessionId, event.detail.value_or("browsing"), event.value);
    }
}

}  // namespace mevo
