/*
 * Maps a send action to its command type and its deep link; both functions treat every action but
 * pickHero as startCode.
 */
#include "models/KioskDeepLink.h"

#include "platform/http/PercentEncoding.h"

namespace mevo {

std::string kioskCommandType(KioskSendAction action) {
    return action == KioskSendAction::pickHero ? "pickHero" : "startCode";
}

std::string kioskDeepLink(KioskSendAction action, std::string_view code) {
    const char* host = action == KioskSendAction::pickHero ? "hero" : "search";
    return std::string("zema-kiosk://") + host + "?code=" + http::percentEncode(code);
}

}  // namespace mevo
