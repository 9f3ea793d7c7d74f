/*
 * Turns the outcome of an order action, given as counts, a flag or an error text, into the message
 * and error flag to show.
 */
#include "models/RemoteOrderActionResult.h"

namespace mevo {

RemoteOrderActionResult RemoteOrderActionResult::reprint(int written, std::size_t unavailable) {
    // Nothing written is decided first, so this message appears whatever `unavailable` holds.
    if (written <= 0) {
        return {"Couldn't reprint locally \u2014 the image is no longer on disk. Use Re-queue on Server.", true};
    }
    // A partial reprint still counts as an error: 2 written and 1 unavailable gives "Reprinted 2;
    // 1 couldn't be reprinted locally" and the rest, with the flag set.
    if (unavailable > 0) {
        return {"Reprinted " + std::to_string(written) + "; " + std::to_string(unavailable) +
                    " couldn't be reprinted locally \u2014 use Re-queue on Server.",
                true};
    }
    return {"Reprinted " + std::to_string(written) + (written == 1 ? " print." : " prints."), false};
}

RemoteOrderActionResult RemoteOrderActionResult::requeueRefused() {
    return {"The server did not accept the re-queue. Check the network and try again.", true};
}

RemoteOrderActionResult RemoteOrderActionResult::orderSheet(bool sent) {
    if (sent) return {"Order sheet sent to print.", false};
    return {"Couldn't create the order sheet \u2014 check the order-sheet package in Settings \u2192 Printing.", true};
}

RemoteOrderActionResult RemoteOrderActionResult::failed(const std::string& error) {
    // Without an error text the sentence ends in a full stop instead of a dangling colon.
    return {error.empty() ? "The action failed." : "The action failed: " + error, true};
}

}  // namespace mevo
