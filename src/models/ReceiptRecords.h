#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// Body of POST /receipt: a checkout's receipt with every text and amount ready-made by the
// kiosk. Every field is required.
struct ReceiptData {
    struct ReceiptItem {
        std::string name;
        std::string price;  // printed as the kiosk wrote it

        static ReceiptItem fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const ReceiptItem&) const = default;
    };

    std::string orderId;
    std::string code;          // "" for none
    std::string date;          // printed unchanged
    std::string locationName;  // "" for none
    std::vector<ReceiptItem> items;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::string footer;  // "" for none

    // The order id and code are identifiers, the amounts money and the items a bounded list
    // (WireRecord.h): past those limits the body does not read.
    static ReceiptData fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ReceiptData&) const = default;
};

// Reply of POST /receipt.
struct ReceiptResponse {
    bool success = false;
    std::string message;

    static ReceiptResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ReceiptResponse&) const = default;
};

}  // namespace mevo
