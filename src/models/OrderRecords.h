#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/JobRecords.h"
#include "models/PhotoEdits.h"

namespace mevo {

// One line of an order; the job service turns each into one job. `logoEnabled` is read but
// not handed on to the line's job.
struct OrderItem {
    std::string packageId;
    std::string imageId;
    PhotoEdits edits;
    std::map<std::string, LayerOffset> layerOverrides;
    std::optional<bool> logoEnabled;
    std::optional<std::string> templatePath;

    static OrderItem fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderItem&) const = default;
};

// The money summary of an order, in the amounts the kiosk computed.
struct OrderInfo {
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<std::string> promoCode;
    std::string paymentMethod;

    static OrderInfo fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderInfo&) const = default;
};

// Body of POST /orders: a finished cart.
struct OrderRequest {
    std::string code;
    std::vector<OrderItem> items;
    std::optional<OrderInfo> orderInfo;
    std::optional<std::string> kioskId;

    static OrderRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderRequest&) const = default;
};

// One job written for an order.
struct OrderJobEntry {
    std::string jobId;
    std::string packageId;

    static OrderJobEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderJobEntry&) const = default;
};

// Reply of POST /orders (201).
struct OrderResponse {
    bool success = false;
    std::string orderId;
    std::vector<OrderJobEntry> jobs;

    static OrderResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderResponse&) const = default;
};

}  // namespace mevo
