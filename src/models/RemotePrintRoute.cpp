/*
 * Maps routes to and from their raw names and display labels. rawValue is the one place that
 * spells the names: fromRawValue searches allCases by it, and parse cleans its text before going
 * there. A new route therefore needs an entry in allCases and in both switches.
 */
#include "models/RemotePrintRoute.h"

#include "platform/Unicode.h"

namespace mevo {

std::optional<RemotePrintRoute> RemotePrintRoute::fromRawValue(std::string_view raw) {
    for (const auto route : allCases()) {
        if (route.rawValue() == raw) return route;
    }
    return std::nullopt;
}

std::optional<RemotePrintRoute> RemotePrintRoute::parse(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // " Ship" with a line break after it becomes "ship" and matches; "shipping" gives absent,
    // because the whole text has to match.
    const auto cleaned = unicode::toLower(unicode::trimWhiteSpace(*text));
    if (cleaned.empty()) return std::nullopt;
    return fromRawValue(cleaned);
}

std::string_view RemotePrintRoute::rawValue() const {
    switch (value_) {
    case pickup: return "pickup";
    case ship: return "ship";
    case vendor: return "vendor";
    }
    return "pickup";
}

std::string_view RemotePrintRoute::label() const {
    switch (value_) {
    case pickup: return "Pickup";
    case ship: return "Ship to home";
    case vendor: return "Vendor";
    }
    return "Pickup";
}

// Keeps the order and any repeats of the list it is given: pickup and ship give "Pickup + Ship to
// home", and an empty list gives "".
std::string remotePrintRouteLabels(const std::vector<RemotePrintRoute>& routes) {
    std::string out;
    for (const auto route : routes) {
        if (!out.empty()) out += " + ";
        out += route.label();
    }
    return out;
}

}  // namespace mevo
