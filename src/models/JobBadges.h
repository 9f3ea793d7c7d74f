#pragma once

#include <string_view>

#include "models/RemotePrintRoute.h"
#include "models/TextTone.h"

namespace mevo {

// How a job's source, status or delivery route is marked: the tone of its text and the
// opacity of the same tone behind it.
struct BadgeLook {
    TextTone tone = TextTone::secondary;
    double fillOpacity = 0.2;
    bool operator==(const BadgeLook&) const = default;
};

// "remote" (exactly) purple, any other source blue.
BadgeLook sourceBadgeLook(std::string_view source);
// "created" green, "processed" and "completed" blue, "error" red, anything else secondary;
// compared exactly, letter case included.
BadgeLook statusBadgeLook(std::string_view status);
// Pickup blue, ship orange, vendor purple.
BadgeLook routeBadgeLook(RemotePrintRoute route);
// The symbol drawn before the route's label: "storefront", "shippingbox", "building.2".
std::string_view routeSymbol(RemotePrintRoute route);

}  // namespace mevo
