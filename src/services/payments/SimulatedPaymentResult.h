#pragma once

#include <string>

namespace mevo {

// The result link the payment application would open for `ref`, built by staff's Approve
// ("paid") or Decline (any other status) so that a simulated result takes the real result's
// path through VendrelHandoff::handleVendrelCallback. Every value is percent-encoded.
// The link carries `token`: it is a secret and never goes to a log line or a widget.
std::string simulatedPaymentResultLink(const std::string& ref, const std::string& status, const std::string& token);

}  // namespace mevo
