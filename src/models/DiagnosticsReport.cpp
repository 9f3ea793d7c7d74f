/*
 * Words a network interface and the state of a sibling application's process for display.
 */
#include "models/DiagnosticsReport.h"

#include "platform/DateFormat.h"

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

std::string applicationDetailText(const ProcessStatus& process) {
    // Checked first, so a pid or launch date still set on a stopped process is not shown.
    if (!process.isRunning) return "Not running";
    std::string text = "Running";
    constexpr std::string_view separator = " \u00b7 ";
    // Each known part brings its own separator, so either may be missing: pid 42 without a launch
    // date gives "Running · pid 42".
    if (process.pid) text.append(separator).append("pid ").append(std::to_string(*process.pid));
    if (process.launchDate) {
        text.append(separator).append("since ").append(logTimestampFormatter().format(*process.launchDate));
    }
    return text;
}

}  // namespace mevo::diagnostics
