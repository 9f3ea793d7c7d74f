/*
 * Looks up the text tone and fill opacity for a job's source, status or route, and the symbol name
 * for a route. The lookups share no state, and each ends in a fallback, so an unknown word still
 * gets a look.
 */
#include "models/JobBadges.h"

namespace mevo {

BadgeLook sourceBadgeLook(std::string_view source) {
    if (source == "remote") return {TextTone::purple, 0.2};
    return {TextTone::blue, 0.15};
}

BadgeLook statusBadgeLook(std::string_view status) {
    if (status == "created") return {TextTone::green, 0.2};
    if (status == "processed" || status == "completed") return {TextTone::blue, 0.2};
    if (status == "error") return {TextTone::red, 0.2};
    return {TextTone::secondary, 0.2};
}

BadgeLook routeBadgeLook(RemotePrintRoute route) {
    switch (route) {
    case RemotePrintRoute::pickup: return {TextTone::blue, 0.18};
    case RemotePrintRoute::ship: return {TextTone::orange, 0.18};
    case RemotePrintRoute::vendor: return {TextTone::purple, 0.18};
    }
    return {TextTone::secondary, 0.18};
}

std::string_view routeSymbol(RemotePrintRoute route) {
    switch (route) {
    case RemotePrintRoute::pickup: return "storefront";
    case RemotePrintRoute::ship: return "shippingbox";
    case RemotePrintRoute::vendor: return "building.2";
    }
    // Empty for a route other than the three, where routeBadgeLook still answers a secondary look.
    return {};
}

}  // namespace mevo
