#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/RemotePrintRoute.h"

namespace mevo {

struct RemotePrintJob;

// One print of a pickup-service order, as the remote print service read it.
struct RemotePrintItem {
    std::string printId;
    std::string code;               // empty when the order gives none
    std::string filename;           // empty when not given
    std::string localFileLocation;  // empty when not given
    std::string pluCode;            // empty when not given
    std::optional<std::string> hiResCDNUrl;
    std::optional<std::string> imagePath;  // localFileLocation when at least 4 characters long
    std::optional<RemotePrintRoute> route;

    // The item's own route, else the order's, else pickup.
    RemotePrintRoute effectiveRoute(const RemotePrintJob& job) const;

    bool operator==(const RemotePrintItem&) const = default;
};

// One pickup-service order.
struct RemotePrintJob {
    std::string orderId;
    std::vector<RemotePrintItem> items;
    std::optional<RemotePrintRoute> deliveryMethod;
    std::optional<std::string> account;
    std::optional<std::string> location;
    std::optional<std::string> shipAddress;
    std::optional<std::string> customerName;
    std::optional<std::string> customerPhone;
    std::optional<std::string> customerEmail;
    std::optional<std::string> table;

    // The distinct effective routes of the items in route order; without items, the order's
    // route (or pickup) alone.
    std::vector<RemotePrintRoute> routes() const;
    // "1" when the routes include pickup, else "0": the confirmation's "email" form field.
    std::string pickupFlag() const;
    bool hasNonPickupRoute() const;
    std::string routeLabels() const;

    bool operator==(const RemotePrintJob&) const = default;
};

}  // namespace mevo
