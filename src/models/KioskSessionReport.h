#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// One line of a kiosk's cart. Money is in currency units.
struct KioskSessionItem {
    std::string name;
    std::int64_t quantity = 0;
    double price = 0;  // of one unit

    static KioskSessionItem fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const KioskSessionItem&) const = default;
};

// What a kiosk reports about itself: the screen it shows, the code it has open, its cart.
struct KioskSessionReport {
    std::string kioskId;
    std::optional<std::string> code;  // absent when no code is open
    std::string screen;
    std::vector<KioskSessionItem> items;
    double total = 0;

    static KioskSessionReport fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const KioskSessionReport&) const = default;
};

}  // namespace mevo
