#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

// GET /kiosksettings: a kiosk's effective settings (the fleet overlaid by its own overrides).
struct KioskSettingsResponse {
    std::map<std::string, std::string> settings;

    static KioskSettingsResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const KioskSettingsResponse&) const = default;
};

}  // namespace mevo
