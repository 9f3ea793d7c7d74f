#include "models/DiagnosticsReport.h"

namespace mevo::diagnostics {

std::string_view networkInterfaceName(NetworkInterface interface) {
    switch (interface) {
    case NetworkInterface::wifi: return "Wi-Fi";
    case NetworkInterface::wired: return "Ethernet";
    case NetworkInterface::cellular: return "Cellular";
    case NetworkInterface::other: return "Other";
    case NetworkInterface::none: return "None";
    }
    return "None";
}

}  // namespace mevo::diagnostics
