#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

// One job written for an order: its id and the package of the order line that produced it.
struct OrderJobEntry {
    std::string jobId;
    std::string packageId;

    static OrderJobEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderJobEntry&) const = default;
};

}  // namespace mevo
