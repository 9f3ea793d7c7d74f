#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mevo {

// One reply of the point-of-sale service, read from its JSON body.
struct TillwaveOutcome {
    std::optional<std::string> status;  // the payment status; none for a word outside the mapping
    std::string rawStatus;              // the service's word as sent
    std::optional<std::string> pi;      // payment intent
    std::optional<std::string> txn;
    std::optional<std::string> brand;
    std::optional<std::string> last4;
    std::optional<std::string> message;

    bool operator==(const TillwaveOutcome&) const = default;
};

// "succeeded" paid, "customer_canceled" cancelled, "failed" declined, "error" error; exact.
std::optional<std::string> mapTillwaveStatus(std::string_view status);

// None unless the body is a JSON object whose `status` is a text. Logs nothing.
std::optional<TillwaveOutcome> parseTillwaveReply(std::string_view body);

}  // namespace mevo
