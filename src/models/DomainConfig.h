#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/WireRecord.h"

namespace mevo {

// The e-mail keyboard's quick keys as a kiosk receives them in the status reply.
struct DomainConfig {
    std::string mode;  // "dynamic" or "static"; the stored text passes through unchanged
    std::int64_t columns = 2;
    std::vector<std::string> domains;
    std::vector<std::string> customDomains;
    std::string region;  // "us", "uk" or "au"; the stored text passes through unchanged

    static DomainConfig fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DomainConfig&) const = default;
};

}  // namespace mevo
