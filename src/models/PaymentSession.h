#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

inline constexpr const char* kPaymentPending = "pending";

// One card payment as the payment centre keeps it, in memory and in its sessions file.
struct PaymentSession {
    std::string ref;
    std::string kioskId;
    std::optional<std::string> code;  // the guest's photo code
    std::int64_t amountCents = 0;
    std::int64_t taxCents = 0;
    std::string currency;
    // "pending" until settled; then the settling provider's word, or "timeout".
    std::string status = kPaymentPending;
    std::optional<std::string> message;
    std::optional<std::string> txn;
    std::optional<std::string> brand;
    std::optional<std::string> last4;
    double createdAt = 0;  // seconds since 1970 UTC
    std::optional<std::string> pi;  // the point-of-sale payment intent

    bool isPending() const { return status == kPaymentPending; }

    // The sessions file's member form: required fields always, absent optionals left out;
    // reading fails unless ref, kioskId, amountCents, taxCents, currency, status and
    // createdAt are there.
    static PaymentSession fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PaymentSession&) const = default;
};

using PaymentSessions = std::map<std::string, PaymentSession>;

// The whole file: one object from reference to session. Throws wire::ReadError.
PaymentSessions readPaymentSessions(std::string_view bytes);
// Compact JSON. Throws wire::EncodeError for a number that is not finite.
std::string writePaymentSessions(const PaymentSessions& sessions);

}  // namespace mevo
