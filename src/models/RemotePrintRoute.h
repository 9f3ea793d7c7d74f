#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// How an order, or one print of it, reaches the customer. The raw value is the route's name
// in the pickup service's replies and in the remote job rows of the database.
class RemotePrintRoute {
public:
    // Declared in list order: every route list is sorted by it.
    enum Value : unsigned char { pickup, ship, vendor };

    constexpr RemotePrintRoute(Value value) : value_(value) {}

    // Exactly "pickup", "ship" or "vendor"; anything else is absent.
    static std::optional<RemotePrintRoute> fromRawValue(std::string_view raw);
    // The lenient reading of the pickup service's text: white space and line breaks trimmed
    // at both ends, lower-cased, then the strict match. Never fails; unknown gives absent.
    static std::optional<RemotePrintRoute> parse(const std::optional<std::string>& text);

    static constexpr std::array<RemotePrintRoute, 3> allCases() { return {pickup, ship, vendor}; }

    std::string_view rawValue() const;
    std::string_view label() const;  // "Pickup", "Ship to home", "Vendor"

    constexpr operator Value() const { return value_; }
    constexpr bool operator==(const RemotePrintRoute&) const = default;
    constexpr bool operator==(Value other) const { return value_ == other; }

private:
    Value value_;
};

// The labels of `routes` in list order, joined with " + ".
std::string remotePrintRouteLabels(const std::vector<RemotePrintRoute>& routes);

}  // namespace mevo

template <>
struct std::hash<mevo::RemotePrintRoute> {
    std::size_t operator()(mevo::RemotePrintRoute route) const noexcept {
        return std::hash<std::string_view>{}(route.rawValue());
    }
};
