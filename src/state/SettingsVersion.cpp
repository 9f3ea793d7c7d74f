#include "state/SettingsVersion.h"

#include "platform/Crypto.h"

namespace mevo {

std::string settingsVersion(const KioskSettings& fleet) {
    // std::map orders std::string keys as unsigned bytes, which is the order wanted here.
    std::string text;
    bool first = true;
    for (const auto& [key, value] : fleet) {
        if (!first) text += '&';
        first = false;
        text += key;
        text += '=';
        text += value;
    }
    return sha256Hex(text).substr(0, 8);
}

}  // namespace mevo
