/*
 * Joins ordered name and value pairs into a callback link: ref, status and token first, then fixed
 * card details for "paid" or a message for any other status.
 */
#include "services/payments/SimulatedPaymentResult.h"

#include <utility>
#include <vector>

#include "platform/http/PercentEncoding.h"

namespace mevo {

std::string simulatedPaymentResultLink(const std::string& ref, const std::string& status, const std::string& token) {
    std::vector<std::pair<const char*, std::string>> items{{"ref", ref}, {"status", status}, {"token", token}};
    if (status == "paid") {
        items.emplace_back("txn", "pi_simulated");
        items.emplace_back("brand", "visa");
        items.emplace_back("last4", "4242");
    } else {
        items.emplace_back("message", "Simulated by operator");
    }
    std::string link = "kiosk-mevo://payment";
    char separator = '?';
    for (const auto& [name, value] : items) {
        link += separator;
        link += name;
        link += '=';
        link += http::percentEncode(value);
        separator = '&';
    }
    return link;
}

}  // namespace mevo
