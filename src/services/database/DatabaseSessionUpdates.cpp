#include "models/KioskEvent.h"
#include "services/database/DatabaseService.h"

namespace mevo {

// Each update runs alone, after the event itself is stored, so a session row sees its
// events in arrival order.
void DatabaseService::applySessionUpdates(const KioskEvent& event) {
    if (!event.sessionId || event.sessionId->empty()) return;
    const std::string& sessionId = *event.sessionId;
    const std::string& type = event.eventType;

    if (type == "session_start" || type == "search") {
        if (event.code && !event.code->empty()) startSession(sessionId, event.kioskId, *event.code);
        incrementScanCount(sessionId);
    } else if (type == "image_view" || type == "image_selected") {
        updateSession(sessionId, true, false, false);
    } else if (type == "add_to_cart") {
        updateSession(sessionId, false, true, false);
    } else if (type == "remove_from_cart") {
        updateSession(sessionId, false, false, true);
    } else if (type == "checkout_complete") {
        endSession(sessionId, "purchased", event.value);
        computeScanToCheckout(sessionId);
    } else if (type == "checkout_abandon") {
        endSession(sessionId, "abandoned", std::nullopt);
    } else if (type == "session_end") {
        endSession(sessionId, event.detail.value_or("browsing"), event.value);
    }
}

}  // namespace mevo
