#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What a kiosk sends and receives to pair with the server and to take a card payment.
// Money here is in currency units; the payment centre holds whole cents.
namespace mevo {

// POST /pair.
struct PairRequest {
    std::string code;                   // the six digits shown to staff
    std::optional<std::string> kioskId;  // "Unknown" when absent

    static PairRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PairRequest&) const = default;
};

struct PairResponse {
    std::string token;

    static PairResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PairResponse&) const = default;
};

// One cart line, used only for the point-of-sale service's sales reporting.
struct PaymentItem {
    std::string itemID;
    std::string desc;
    std::int64_t qty = 0;  // negative: a discount line
    double unitPrice = 0;
    bool taxable = false;

    static PaymentItem fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PaymentItem&) const = default;
};

// POST /payments.
struct PaymentStartRequest {
    std::string kioskId;
    std::optional<std::string> code;
    double amount = 0;  // tax included
    std::optional<double> tax;
    std::optional<std::string> currency;
    std::optional<std::vector<PaymentItem>> items;

    static PaymentStartRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PaymentStartRequest&) const = default;
};

// The reply of POST /payments and GET /payments/{ref}.
struct PaymentStatusResponse {
    std::string ref;
    std::string status;
    double amount = 0;
    std::optional<std::string> message;
    std::optional<std::string> brand;
    std::optional<std::string> last4;

    static PaymentStatusResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PaymentStatusResponse&) const = default;
};

// Currency units to whole cents, halves away from zero. On doubles as they are: 1.005 is
// slightly below 1.005 and comes to 100, 12.345 to 1235. The amount must be sane money
// (wire::isSaneMoney), so the cents fit.
std::int64_t toCents(double amount);

// The session's tax: none or non-positive is 0; more than the amount is the amount.
std::int64_t taxCentsFor(const std::optional<double>& tax, std::int64_t amountCents);

// The request's currency lower-cased (ASCII), "usd" when absent.
std::string currencyCodeFor(const std::optional<std::string>& currency);

}  // namespace mevo
