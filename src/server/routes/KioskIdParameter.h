#pragma once

#include <optional>
#include <string>

#include "models/WireRecord.h"
#include "server/http/HTTPRequest.h"

namespace mevo::routes {

// The `kioskId` query parameter; none when absent, empty or longer than any kiosk id (an id
// that size would be stored, echoed and logged on every later reply).
inline std::optional<std::string> kioskIdParameter(const http::HTTPRequest& request) {
    const auto found = request.queryParameters.find("kioskId");
    if (found == request.queryParameters.end() || found->second.empty() ||
        found->second.size() > wire::kMaxIdentifierBytes) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace mevo::routes
