#pragma once

#include <string>
#include <string_view>

namespace mevo {

// What staff can send a kiosk for one photo code: show the code's photos, or open the
// code's hero picker. Each has its command type and the host of its deep link.
enum class KioskSendAction { startCode, pickHero };

// "startCode" or "pickHero".
std::string kioskCommandType(KioskSendAction action);

// The link a kiosk application on this machine opens: "zema-kiosk://search?code=<code>"
// (or host "hero"). Only unreserved characters stay as they are, so a code holding "&",
// "=", "#" or "/" stays one query value; a blank is "%20".
std::string kioskDeepLink(KioskSendAction action, std::string_view code);

}  // namespace mevo
